#pragma once

#include "model/IconCropRequest.h"
#include "settings/IconCropAdjustment.h"
#include "views/LauncherView.h"
#include "views/NativeGlassPanel.h"

class IconCropPreview;
class LauncherModel;
class ModelSync;
class NativeGlassCloseButton;
class QLabel;
class QPushButton;
class QSlider;

// The panel in which the user places a picked picture in the square of the future icon
// before it is saved: a draggable square preview, a zoom slider from 100 % to 400 % with its
// percentage, "重置位置", and "取消" / "使用此图标". The preview shows exactly the part of the
// picture that the model's saveCustomIconCrop writes, because the panel hands it the zoom,
// the offset and the preview's side. Every panel starts at zoom 1 and no offset; the
// launcher view makes a new one for every crop request (layerContent()).
//
// Escape cancels and Return saves, as the two buttons do; saving is off while the model's
// custom-icon workflow is busy.
class IconCropPanel : public NativeGlassPanel
{
    Q_OBJECT

public:
    // The panel for `request` of `model`, following the model through `sync`; both must
    // outlive it.
    IconCropPanel(LauncherModel &model, ModelSync &sync, IconCropRequest request, QWidget *parent = nullptr);

    // What the launcher view's icon-crop layer shows: the panel for the model's current crop
    // request (nothing without one).
    static LauncherView::LayerContent layerContent(LauncherView &view);

    const IconCropRequest &request() const { return m_request; }
    const IconCropAdjustment &adjustment() const { return m_adjustment; }

    // The slider moved to `zoom`: the picture keeps covering the preview.
    void setZoom(qreal zoom);
    // "重置位置": zoom 1, no offset.
    void resetPosition();
    // Closes the panel without saving (close button, "取消", Escape).
    void cancel();
    // Saves the crop as it is shown ("使用此图标", Return); nothing while the save is disabled.
    void save();

    // The controls, for tests and screenshots.
    IconCropPreview *preview() const { return m_preview; }
    QSlider *zoomSlider() const { return m_slider; }
    QLabel *percentLabel() const { return m_percent; }
    QPushButton *resetButton() const { return m_reset; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *saveButton() const { return m_save; }
    NativeGlassCloseButton *closeButton() const { return m_close; }

    // The slider's positions per unit of zoom: fine enough that it moves without visible steps.
    static constexpr int kSliderStepsPerZoom = 1000;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeControls();
    QWidget *makeFooter();
    // Shows what the adjustment holds.
    void present();

    LauncherModel &m_model;
    IconCropRequest m_request;
    IconCropAdjustment m_adjustment;
    IconCropPreview *m_preview = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_percent = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    NativeGlassCloseButton *m_close = nullptr;
};
