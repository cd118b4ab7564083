/*
 * Builds a window-sized backdrop with a title strip out of stacked labels, and handles hovering,
 * dragging and the home, minimise and close clicks. The constructor creates the labels without
 * pictures or positions; prepare() then takes the window's title, copies pictures from the shared
 * store by object name and places everything from their sizes. Hot areas raise one hover picture
 * at a time, and a mouse move on the bar itself takes it down. The shell context is held by
 * reference, so it must outlive the bar.
 */
#include "uikit/title_bar_widget.h"

#include "uikit/hot_label_widget.h"
#include "uikit/shell_context.h"
#include "uikit/skin.h"

#include <QMouseEvent>
#include <QWindow>

namespace lumivex {

namespace {
QLabel* Picture(QWidget* parent, const char* name) {
    return MakePicture(parent, QString::fromLatin1(name), QPixmap(), QRect());
}
// Layout works in logical pixels: a 200 x 60 pixmap with a device pixel ratio of 2 counts as 100 x
// 30. A missing picture counts as 0 x 0.
QSize NaturalSize(const QLabel* label) {
    return label->pixmap().isNull() ? QSize(0, 0) : label->pixmap().deviceIndependentSize().toSize();
}
} // namespace

TitleBarWidget::TitleBarWidget(QWidget* window, ShellContext& context, bool withBackingLabel)
    : QWidget(window), context_(context), window_(window) {
    setObjectName(QStringLiteral("Panel1_qtjm"));
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent() could not
    // clear the hover picture.
    setMouseTracking(true);
    // Creation order is stacking order: later siblings lie on top. The body pictures therefore
    // come first and the hot areas last, above the hover pictures they switch on.
    image4_ = Picture(this, "Image4_qtjm");
    image5_ = Picture(this, "Image5_qtjm");
    if (withBackingLabel) {
        backing_ = new QLabel(this);
        backing_->setObjectName(QStringLiteral("Label1_beijing"));
        backing_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    image1_ = Picture(this, "Image1_qtjm");
    image2_ = Picture(this, "Image2_qtjm");
    image3_ = Picture(this, "Image3_qtjm");
    hoverHome_ = Picture(this, "Image3_1_qtjm");
    hoverMinimise_ = Picture(this, "Image3_2_qtjm");
    hoverClose_ = Picture(this, "Image3_3_qtjm");
    for (QLabel* hover : {hoverHome_, hoverMinimise_, hoverClose_})
        hover->hide();

    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("Label16_name"));
    caption_->setFont(skin::UiFont(14, true));
    caption_->setStyleSheet(QStringLiteral("color: #e8ecf2; background: transparent;"));
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);

    home_ = new HotLabel(this, QStringLiteral("Label_zhuye"));
    home_->setToolTip(QStringLiteral("访问主页"));
    minimise_ = new HotLabel(this, QStringLiteral("Label_zuixiaohua"));
    minimise_->setToolTip(QStringLiteral("最小化"));
    close_ = new HotLabel(this, QStringLiteral("Label_guanbi"));
    close_->setToolTip(QStringLiteral("关闭"));

    connect(home_, &HotLabel::mouseMoved, this, [this] { showHover(hoverHome_); });
    connect(minimise_, &HotLabel::mouseMoved, this, [this] { showHover(hoverMinimise_); });
    connect(close_, &HotLabel::mouseMoved, this, [this] { showHover(hoverClose_); });
    connect(home_, &HotLabel::clicked, this, [this] {
        // The opener is optional; homeClicked() is emitted with or without it.
        if (context_.openUrl)
            context_.openUrl(QUrl(context_.settings.homePage));
        Q_EMIT homeClicked();
    });
    connect(minimise_, &HotLabel::clicked, this, [this] { window_->showMinimized(); });
    connect(close_, &HotLabel::clicked, this, [this] { window_->close(); });
}

// Pictures must be copied before relayout(), which measures them. The caption is a snapshot, so a
// title changed later needs another call.
void TitleBarWidget::prepare() {
    caption_->setText(window_->windowTitle());
    copyPictures(context_.pictureStore);
    relayout();
}

void TitleBarWidget::copyPictures(const QWidget* store) {
    if (!store)
        return;
    for (QLabel* target :
         {image1_, image2_, image3_, image4_, image5_, hoverHome_, hoverMinimise_, hoverClose_}) {
        // A picture absent from the store leaves the label with the one it had.
        if (const auto* source = store->findChild<const QLabel*>(target->objectName()))
            target->setPixmap(source->pixmap());
    }
}

void TitleBarWidget::relayout() {
    const int w = window_->width();
    const int h = window_->height();
    setGeometry(0, 0, w, h);
    // Image4_qtjm gets its rectangle from the layout too, but its own picture size is not an
    // input.
    const TitleBarLayout l = LayoutTitleBar(w, h,
                                            {NaturalSize(image1_), NaturalSize(image2_), NaturalSize(image3_),
                                             NaturalSize(image5_), NaturalSize(hoverHome_),
                                             NaturalSize(hoverMinimise_), NaturalSize(hoverClose_)});
    image1_->setGeometry(l.Image1_qtjm);
    image2_->setGeometry(l.Image2_qtjm);
    image3_->setGeometry(l.Image3_qtjm);
    image4_->setGeometry(l.Image4_qtjm);
    image5_->setGeometry(l.Image5_qtjm);
    hoverHome_->setGeometry(l.Image3_1_qtjm);
    hoverMinimise_->setGeometry(l.Image3_2_qtjm);
    hoverClose_->setGeometry(l.Image3_3_qtjm);
    home_->setGeometry(l.Label_zhuye);
    minimise_->setGeometry(l.Label_zuixiaohua);
    close_->setGeometry(l.Label_guanbi);
    // Each lower() goes beneath all siblings, so the last one called ends at the bottom:
    // Image4_qtjm lowest, the backing label just above it, everything else over both.
    if (backing_) {
        backing_->setGeometry(l.Label1_beijing);
        backing_->lower();
        image4_->lower();
    }
    // The caption fills the gap between the left picture and the home hover picture. With a left
    // picture 120 wide and the home picture at x = 500 it gets 380 pixels; if they overlap, the
    // width is held at 0.
    const int left = l.Image1_qtjm.width();
    caption_->setGeometry(left, 0, std::max(0, l.Image3_1_qtjm.left() - left), l.Image1_qtjm.height());
    // The bar covers the whole window, so it has to sit beneath the sibling controls or it would
    // hide them.
    lower();
}

void TitleBarWidget::showHover(QLabel* shown) {
    // Passing nullptr matches none of the three and so hides them all.
    for (QLabel* hover : {hoverHome_, hoverMinimise_, hoverClose_})
        hover->setVisible(hover == shown);
}

void TitleBarWidget::mouseMoveEvent(QMouseEvent* event) {
    showHover(nullptr);
    QWidget::mouseMoveEvent(event);
}

void TitleBarWidget::mousePressEvent(QMouseEvent* event) {
    // Only the title strip moves the window; the body belongs to the window's controls.
    if (event->button() == Qt::LeftButton && event->position().y() < image1_->height() &&
        window_->windowHandle())
        window_->windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

} // namespace lumivex
