#pragma once

#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

class QMenu;
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Button states and styles as the toolbar tables name them.
enum : uint8_t { TBSTATE_ENABLED = 0x04 };
enum : uint8_t {
    BTNS_SEP = 0x01,
    BTNS_CHECK = 0x02,
    BTNS_AUTOSIZE = 0x10,
    BTNS_SHOWTEXT = 0x40,
    BTNS_DROPDOWN = 0x08,
    BTNS_WHOLEDROPDOWN = 0x80,
};
constexpr int I_IMAGENONE = -2;

/// One row of a button table. For a separator, iBitmap is its width (0 for the default).
struct TBBUTTON {
    int iBitmap;
    int idCommand;
    uint8_t fsState;
    uint8_t fsStyle;
    const char* text; ///< UTF-8, nullptr for a separator
};

/// The command of one toolbar button. The toolbar shows it as a CNavButton; when the window is too
/// narrow, the toolbar's overflow menu lists it as an ordinary entry with the same image and text.
class CNavButtonAction : public QWidgetAction {
    Q_OBJECT
public:
    CNavButtonAction(const TBBUTTON& button, QObject* parent);
    int GetCommand() const { return m_command; }

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    int m_command;
    uint8_t m_style;
};

/// A toolbar button that can show a drop-down arrow: beside its image (a split button, whose arrow
/// opens the menu and whose image gives the command) or over the whole button (which only opens it).
class CNavButton : public QToolButton {
    Q_OBJECT
public:
    CNavButton(CNavButtonAction* action, uint8_t style, QWidget* parent);
    int GetCommand() const { return m_command; }
    /// The popup mode the button's style asks for.
    void ApplyPopupMode();

    QSize sizeHint() const override;

protected:
    void initStyleOption(QStyleOptionToolButton* option) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_command;
    uint8_t m_style;
};

using CImageList = std::vector<QPixmap>;

/// A flat toolbar of the navigation bar: buttons from a table, images cut from bitmap strips, each
/// button's command sent through Command().
class CNavToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CNavToolBar(QWidget* parent);

    /// Loads the normal and (unless 0) hot image strips: 0, or -1 when a bitmap is missing.
    int LoadButtonImages(unsigned normalId, unsigned hotId);
    /// Appends the buttons of a table; false when a row is malformed.
    bool AddButtons(std::span<const TBBUTTON> buttons);

    CNavButtonAction* GetButtonAction(int idCommand) const;
    CNavButton* GetButton(int idCommand) const;
    /// Sets or clears TBSTATE_ENABLED of a button.
    void SetButtonEnabled(int idCommand, bool enabled);
    /// Gives a drop-down button the menu its arrow opens (the toolbar's overflow lists it as a submenu).
    void SetButtonMenu(int idCommand, QMenu* menu);

signals:
    void Command(int idCommand);

private:
    void ApplyImages(CNavButtonAction* action, int image) const;

    std::unique_ptr<CImageList> m_pImageList;
    std::unique_ptr<CImageList> m_pHotImageList;
    std::vector<std::pair<CNavButtonAction*, int>> m_buttons; ///< with their image index
};
