#include "app/CNavToolBar.h"

#include "app/Resources.h"

#include <QAction>
#include <QMenu>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <algorithm>

namespace {

constexpr QSize kImageSize(16, 15);
constexpr QRgb kMaskColour = qRgb(0, 128, 128);
constexpr int kWholeDropDownArrowWidth = 10; // the arrow beside the image of a whole drop-down button

/// Cuts a strip into 16-pixel-wide images, the mask colour made transparent.
std::unique_ptr<CImageList> CutStrip(const QImage& strip) {
    QImage image = strip.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == (kMaskColour & 0xFFFFFF)) {
                line[x] = 0;
            }
        }
    }
    auto list = std::make_unique<CImageList>();
    for (int x = 0; x + kImageSize.width() <= image.width(); x += kImageSize.width()) {
        list->push_back(QPixmap::fromImage(image.copy(QRect(QPoint(x, 0), kImageSize))));
    }
    return list;
}

/// A disabled button shows its image washed out towards white, the same for every button.
QPixmap WashedOut(const QPixmap& image) {
    QImage washed = image.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < washed.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(washed.scanLine(y));
        for (int x = 0; x < washed.width(); ++x) {
            auto lighten = [](int channel) { return channel + (255 - channel) * 3 / 5; };
            line[x] = qRgba(lighten(qRed(line[x])), lighten(qGreen(line[x])), lighten(qBlue(line[x])),
                            qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(washed);
}

} // namespace

CNavButtonAction::CNavButtonAction(const TBBUTTON& button, QObject* parent)
    : QWidgetAction(parent), m_command(button.idCommand), m_style(button.fsStyle) {
    setText(QString::fromUtf8(button.text));
    setCheckable(button.fsStyle & BTNS_CHECK);
    setEnabled(button.fsState & TBSTATE_ENABLED);
}

QWidget* CNavButtonAction::createWidget(QWidget* parent) {
    // Only a toolbar gets a button; a menu (the toolbar's overflow) shows the action as a plain entry.
    if (!qobject_cast<QToolBar*>(parent)) {
        return nullptr;
    }
    return new CNavButton(this, m_style, parent);
}

CNavButton::CNavButton(CNavButtonAction* action, uint8_t style, QWidget* parent)
    : QToolButton(parent), m_command(action->GetCommand()), m_style(style) {
    setDefaultAction(action);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(kImageSize);
    setToolButtonStyle((style & BTNS_SHOWTEXT) ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    ApplyPopupMode();
}

void CNavButton::ApplyPopupMode() {
    // A split button reserves room for its arrow, which opens the action's menu; a whole drop-down
    // button opens it wherever it is pressed and gives no command of its own. (Qt picks a mode of its
    // own when an action first gets a menu, so this runs again then.)
    if ((m_style & BTNS_DROPDOWN) && !(m_style & BTNS_WHOLEDROPDOWN)) {
        setPopupMode(QToolButton::MenuButtonPopup);
    } else if (m_style & BTNS_WHOLEDROPDOWN) {
        setPopupMode(QToolButton::InstantPopup);
    }
}

void CNavButton::initStyleOption(QStyleOptionToolButton* option) const {
    QToolButton::initStyleOption(option);
    if (!(m_style & BTNS_DROPDOWN)) {
        return;
    }
    if (m_style & BTNS_WHOLEDROPDOWN) {
        option->features |= QStyleOptionToolButton::HasMenu;
    } else {
        option->features |= QStyleOptionToolButton::MenuButtonPopup;
        option->subControls |= QStyle::SC_ToolButtonMenu;
    }
}

QSize CNavButton::sizeHint() const {
    QSize size = QToolButton::sizeHint();
    if ((m_style & BTNS_DROPDOWN) && (m_style & BTNS_WHOLEDROPDOWN)) {
        size.rwidth() += kWholeDropDownArrowWidth;
    }
    if (popupMode() == QToolButton::MenuButtonPopup && toolButtonStyle() == Qt::ToolButtonTextBesideIcon) {
        // Qt pads a caption with two spaces, and the style pads the content on both sides while the
        // label is drawn from the left. Beside a split button's arrow, which has room of its own, both
        // only leave empty room between caption and arrow.
        QStyleOptionToolButton option;
        initStyleOption(&option);
        int padding = style()->sizeFromContents(QStyle::CT_ToolButton, &option, QSize(0, 0), this).width();
        int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
        int trailing =
            2 * fontMetrics().horizontalAdvance(QLatin1Char(' ')) + std::max(0, padding - 2 * frame);
        size.rwidth() -= trailing;
    }
    return size;
}

void CNavButton::paintEvent(QPaintEvent* event) {
    if (!(m_style & BTNS_DROPDOWN) || !(m_style & BTNS_WHOLEDROPDOWN)) {
        QToolButton::paintEvent(event);
        return;
    }
    // A whole drop-down button draws its arrow beside the image, in room of its own, not over the
    // image's corner: the frame spans the button, the image keeps to the left part, the arrow the right.
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.features &= ~QStyleOptionToolButton::HasMenu;
    QStyleOptionToolButton frame = option;
    frame.icon = QIcon();
    frame.text.clear();
    frame.toolButtonStyle = Qt::ToolButtonTextOnly;
    painter.drawComplexControl(QStyle::CC_ToolButton, frame);

    QStyleOptionToolButton label = option;
    label.rect = rect().adjusted(0, 0, -kWholeDropDownArrowWidth, 0);
    painter.drawControl(QStyle::CE_ToolButtonLabel, label);

    QStyleOption arrow = option;
    arrow.rect = QRect(label.rect.right() - 2, 0, kWholeDropDownArrowWidth, height());
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}

CNavToolBar::CNavToolBar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setIconSize(kImageSize);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

int CNavToolBar::LoadButtonImages(unsigned normalId, unsigned hotId) {
    m_pImageList = std::make_unique<CImageList>();
    QImage normal = LoadBitmap(normalId);
    if (normal.isNull()) {
        return -1;
    }
    m_pImageList = CutStrip(normal);
    if (hotId != 0) {
        m_pHotImageList = std::make_unique<CImageList>();
        QImage hot = LoadBitmap(hotId);
        if (hot.isNull()) {
            return -1;
        }
        m_pHotImageList = CutStrip(hot);
    }
    for (const auto& [action, image] : m_buttons) {
        ApplyImages(action, image);
    }
    return 0;
}

bool CNavToolBar::AddButtons(std::span<const TBBUTTON> buttons) {
    for (const TBBUTTON& row : buttons) {
        if (row.fsStyle & BTNS_SEP) {
            addSeparator();
            continue;
        }
        if (!row.text) {
            return false;
        }
        // An action of the toolbar, not a widget put into it, so that the overflow menu can list it.
        auto* action = new CNavButtonAction(row, this);
        addAction(action);
        m_buttons.emplace_back(action, row.iBitmap);
        ApplyImages(action, row.iBitmap);
        connect(action, &QAction::triggered, this, [this, id = row.idCommand] { emit Command(id); });
    }
    return true;
}

void CNavToolBar::ApplyImages(CNavButtonAction* action, int image) const {
    if (image < 0 || !m_pImageList || image >= static_cast<int>(m_pImageList->size())) {
        return;
    }
    QIcon icon((*m_pImageList)[image]);
    icon.addPixmap(WashedOut((*m_pImageList)[image]), QIcon::Disabled);
    if (m_pHotImageList && image < static_cast<int>(m_pHotImageList->size())) {
        // Qt shows the Active pixmap while the mouse is over a raised button: the hot image.
        icon.addPixmap((*m_pHotImageList)[image], QIcon::Active);
    }
    action->setIcon(icon);
}

CNavButtonAction* CNavToolBar::GetButtonAction(int idCommand) const {
    for (const auto& [action, image] : m_buttons) {
        if (action->GetCommand() == idCommand) {
            return action;
        }
    }
    return nullptr;
}

CNavButton* CNavToolBar::GetButton(int idCommand) const {
    CNavButtonAction* action = GetButtonAction(idCommand);
    return action ? qobject_cast<CNavButton*>(widgetForAction(action)) : nullptr;
}

void CNavToolBar::SetButtonEnabled(int idCommand, bool enabled) {
    if (CNavButtonAction* action = GetButtonAction(idCommand)) {
        action->setEnabled(enabled);
    }
}

void CNavToolBar::SetButtonMenu(int idCommand, QMenu* menu) {
    if (CNavButtonAction* action = GetButtonAction(idCommand)) {
        action->setMenu(menu);
    }
    if (CNavButton* button = GetButton(idCommand)) {
        button->ApplyPopupMode();
    }
}
