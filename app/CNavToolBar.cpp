#include "app/CNavToolBar.h"

#include "app/Resources.h"

#include <QAction>
#include <QStyleOptionToolButton>
#include <QStylePainter>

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

CNavButton::CNavButton(const TBBUTTON& button, QWidget* parent)
    : QToolButton(parent), m_command(button.idCommand), m_style(button.fsStyle) {
    auto* action = new QAction(QString::fromUtf8(button.text), this);
    action->setCheckable(button.fsStyle & BTNS_CHECK);
    action->setEnabled(button.fsState & TBSTATE_ENABLED);
    setDefaultAction(action);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(kImageSize);
    setToolButtonStyle((button.fsStyle & BTNS_SHOWTEXT) ? Qt::ToolButtonTextBesideIcon
                                                        : Qt::ToolButtonIconOnly);
    // A split button reserves room for its arrow; without a menu a press there does nothing.
    if ((button.fsStyle & BTNS_DROPDOWN) && !(button.fsStyle & BTNS_WHOLEDROPDOWN)) {
        setPopupMode(QToolButton::MenuButtonPopup);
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
    for (const auto& [button, image] : m_buttons) {
        ApplyImages(button, image);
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
        auto* button = new CNavButton(row, this);
        addWidget(button);
        m_buttons.emplace_back(button, row.iBitmap);
        ApplyImages(button, row.iBitmap);
        connect(button->defaultAction(), &QAction::triggered, this,
                [this, id = row.idCommand] { emit Command(id); });
    }
    return true;
}

void CNavToolBar::ApplyImages(CNavButton* button, int image) const {
    if (image < 0 || !m_pImageList || image >= static_cast<int>(m_pImageList->size())) {
        return;
    }
    QIcon icon((*m_pImageList)[image]);
    icon.addPixmap(WashedOut((*m_pImageList)[image]), QIcon::Disabled);
    if (m_pHotImageList && image < static_cast<int>(m_pHotImageList->size())) {
        // Qt shows the Active pixmap while the mouse is over a raised button: the hot image.
        icon.addPixmap((*m_pHotImageList)[image], QIcon::Active);
    }
    button->defaultAction()->setIcon(icon);
}

CNavButton* CNavToolBar::GetButton(int idCommand) const {
    for (const auto& [button, image] : m_buttons) {
        if (button->GetCommand() == idCommand) {
            return button;
        }
    }
    return nullptr;
}

void CNavToolBar::SetButtonEnabled(int idCommand, bool enabled) {
    if (CNavButton* button = GetButton(idCommand)) {
        button->defaultAction()->setEnabled(enabled);
    }
}
