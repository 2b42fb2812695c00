/*
 * Builds the crop panel and routes its input through one IconCropAdjustment. Drags in the preview,
 * moves of the slider and the reset button change the adjustment, and present() then writes its
 * zoom and offset back to the preview, the percentage and the slider. Saving hands the request,
 * zoom, offset and preview side to the model, while cancelling only tells the model. The make
 * functions create the controls that the constructor connects afterwards, so they have to run
 * first.
 */
#include "settings/IconCropPanel.h"

#include "model/LauncherModel.h"
#include "settings/IconCropMetrics.h"
#include "settings/IconCropPreview.h"
#include "settings/IconPanelStyle.h"
#include "views/ModelSync.h"
#include "views/NativeGlassCloseButton.h"
#include "views/SystemFont.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>
#include <utility>

namespace {

const QString kLightTitle = QStringLiteral("裁切浅色图标");
const QString kDarkTitle = QStringLiteral("裁切深色图标");
const QString kExplanation = QStringLiteral("拖动图片调整位置，缩放后预览应用图标。");
const QString kCloseLabel = QStringLiteral("取消裁切");
const QString kZoomHeading = QStringLiteral("缩放");
const QString kResetTitle = QStringLiteral("重置位置");
const QString kNote = QStringLiteral("保存时会生成 1024 × 1024 图标并自动处理圆角。");
const QString kCancelTitle = QStringLiteral("取消");
const QString kSaveTitle = QStringLiteral("使用此图标");

// The inverse of the mapping in the slider's valueChanged connection: zoom 1.5 gives (1.5 - 1) *
// 1000 = 500. Rounding rather than truncating brings a zoom that came from a position back to that
// same position despite inexact binary fractions.
int sliderPosition(qreal zoom)
{
    return int(std::lround((zoom - IconCropMetrics::kMinZoom) * IconCropPanel::kSliderStepsPerZoom));
}

} // namespace

// The adjustment reads the picture's size from m_request, because the parameter has been moved
// from by then; this relies on m_request being declared before m_adjustment.
IconCropPanel::IconCropPanel(LauncherModel &model, ModelSync &sync, IconCropRequest request, QWidget *parent)
    : NativeGlassPanel(IconCropMetrics::kPanelRadius, NativeGlassPanelStyle::regular, parent)
    , m_model(model)
    , m_request(std::move(request))
    , m_adjustment(m_request.image.size(), IconCropMetrics::kPreviewSide)
{
    const int padding = int(IconCropMetrics::kPanelPadding);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(int(IconCropMetrics::kRowSpacing));
    column->addWidget(makeHeader());

    auto *body = new QHBoxLayout;
    body->setSpacing(int(IconCropMetrics::kBodySpacing));
    m_preview = new IconCropPreview(m_request.image, IconCropMetrics::kPreviewSide, this);
    body->addWidget(m_preview, 0, Qt::AlignVCenter);
    body->addWidget(makeControls(), 0, Qt::AlignTop | Qt::AlignLeft);
    body->addStretch(1);
    column->addLayout(body);
    column->addWidget(makeFooter());

    connect(m_preview, &IconCropPreview::dragChanged, this, [this](QPointF translation) {
        m_adjustment.dragChanged(translation);
        present();
    });
    // No present() here: the end of a drag only stores the current offset as the next origin, so
    // nothing visible changes.
    connect(m_preview, &IconCropPreview::dragEnded, this, [this] { m_adjustment.dragEnded(); });
    connect(m_slider, &QSlider::valueChanged, this,
        [this](int position) { setZoom(IconCropMetrics::kMinZoom + qreal(position) / kSliderStepsPerZoom); });
    connect(m_reset, &QPushButton::clicked, this, &IconCropPanel::resetPosition);
    connect(m_cancel, &QPushButton::clicked, this, &IconCropPanel::cancel);
    connect(m_save, &QPushButton::clicked, this, &IconCropPanel::save);

    setFixedWidth(int(IconCropMetrics::kPanelWidth));
    setFocusPolicy(Qt::StrongFocus);
    // Fills the percentage label, which makeControls() leaves empty; the preview and the slider
    // already stand at zoom 1.
    present();
    // The step follows the model's busy state whenever the sync runs it; the call after it sets
    // the button at once, without depending on when the first step runs.
    sync.addStep(this, [this] { m_save->setEnabled(!m_model.customIconBusy()); });
    m_save->setEnabled(!m_model.customIconBusy());
}

LauncherView::LayerContent IconCropPanel::layerContent(LauncherView &view)
{
    // The request is read when the layer calls this function, not when the function is made. The
    // view is held by reference and must outlive it.
    return [&view](QWidget *parent) -> QWidget * {
        const std::optional<IconCropRequest> &request = view.model().iconCropRequest();
        if (!request)
            return nullptr;
        // The panel gets its own copy of the request, so it keeps its picture if the model's
        // request is cleared or replaced.
        return new IconCropPanel(view.model(), view.modelSync(), *request, parent);
    };
}

QWidget *IconCropPanel::makeHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(int(IconCropMetrics::kHeaderSpacing));
    titles->addWidget(IconPanelStyle::label(
        m_request.dark ? kDarkTitle : kLightTitle, SystemFont::of(25, QFont::DemiBold), 1, header));
    titles->addWidget(
        IconPanelStyle::label(kExplanation, SystemFont::of(13), IconPanelStyle::kSecondaryOpacity, header));
    row->addLayout(titles);
    row->addStretch(1);
    m_close = new NativeGlassCloseButton(
        kCloseLabel, [this] { cancel(); }, GlassMetrics::kCloseButtonSize, header);
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    return header;
}

QWidget *IconCropPanel::makeControls()
{
    auto *controls = new QWidget(this);
    controls->setFixedSize(int(IconCropMetrics::kControlsWidth), int(IconCropMetrics::kPreviewSide));
    auto *column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(IconCropMetrics::kControlsSpacing));
    column->addWidget(IconPanelStyle::label(kZoomHeading, SystemFont::of(13, QFont::Medium), 1, controls));

    m_slider = new QSlider(Qt::Horizontal, controls);
    // Positions run from 0 to (4 - 1) * 1000 = 3000, because QSlider holds only integers.
    m_slider->setRange(0, int((IconCropMetrics::kMaxZoom - IconCropMetrics::kMinZoom) * kSliderStepsPerZoom));
    m_slider->setAccessibleName(kZoomHeading);
    column->addWidget(m_slider);

    // Digits of one width, so that the text does not jitter while the slider moves.
    QFont digits = SystemFont::of(13);
    // The family set below asks for the fixed-width digits; the hint steers the fallback when no
    // such family is found.
    digits.setStyleHint(QFont::Monospace);
    digits.setFamilies({QStringLiteral("monospace")});
    m_percent = IconPanelStyle::label(QString(), digits, IconPanelStyle::kSecondaryOpacity, controls);
    column->addWidget(m_percent);

    m_reset = IconPanelStyle::button(kResetTitle, IconPanelStyle::ButtonLook::Plain, controls);
    column->addWidget(m_reset, 0, Qt::AlignLeft);
    column->addStretch(1);
    QLabel *note
        = IconPanelStyle::label(kNote, SystemFont::of(12), IconPanelStyle::kSecondaryOpacity, controls);
    note->setWordWrap(true);
    column->addWidget(note);
    return controls;
}

QWidget *IconCropPanel::makeFooter()
{
    auto *footer = new QWidget(this);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addStretch(1);
    m_cancel = IconPanelStyle::button(kCancelTitle, IconPanelStyle::ButtonLook::Standard, footer);
    m_save = IconPanelStyle::button(kSaveTitle, IconPanelStyle::ButtonLook::Prominent, footer);
    row->addWidget(m_cancel);
    row->addWidget(m_save);
    return footer;
}

void IconCropPanel::setZoom(qreal zoom)
{
    m_adjustment.zoomChanged(zoom);
    present();
}

void IconCropPanel::resetPosition()
{
    m_adjustment.reset();
    present();
}

void IconCropPanel::cancel()
{
    m_model.cancelCustomIconCrop();
}

void IconCropPanel::save()
{
    // Return arrives here without passing through the button, so the disabled state has to be
    // checked again.
    if (!m_save->isEnabled())
        return;
    // The offset is in preview points and means something only relative to the side: 32 points are
    // a tenth of a 320-point preview.
    m_model.saveCustomIconCrop(
        m_request, m_adjustment.zoom(), m_adjustment.offset(), IconCropMetrics::kPreviewSide);
}

void IconCropPanel::present()
{
    m_preview->setCrop(m_adjustment.zoom(), m_adjustment.offset());
    m_percent->setText(IconCropMetrics::zoomPercentText(m_adjustment.zoom()));
    const int position = sliderPosition(m_adjustment.zoom());
    // A zoom that came from the slider maps back to its current value, so the slider is not
    // touched while the user moves it. Without the blocker below, a changed value would come back
    // through setZoom().
    if (m_slider->value() != position) {
        // The slider follows a reset; that is no zoom of the user's.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(position);
    }
}

void IconCropPanel::showEvent(QShowEvent *event)
{
    NativeGlassPanel::showEvent(event);
    // Keys go to the focused widget, so the panel takes the focus for Escape and Return to work as
    // soon as it is shown.
    setFocus(Qt::OtherFocusReason);
}

void IconCropPanel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        cancel();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        save();
        break;
    default:
        NativeGlassPanel::keyPressEvent(event);
        return;
    }
    // Reached only for the keys handled above; for others the base class has already decided
    // whether the event is accepted.
    event->accept();
}
