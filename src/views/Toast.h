#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

class LauncherModel;
class NativeGlassSurface;
class QLabel;

// The one-line message at the bottom of the launcher: the model's toast text as plain text
// on a glass capsule. The capsule's material follows the palette around it (light or dark
// with the desktop's scheme) and the text follows it too: white on the dark material, near
// black on the light one. A tap on the capsule clears the toast; there is no timer. The widget
// covers the whole window, but only the capsule takes clicks; a click beside it goes to the
// layers beneath.
class Toast : public QWidget
{
    Q_OBJECT

public:
    // A toast showing `model`'s text, which must outlive it. Call sync() after the text changed.
    explicit Toast(LauncherModel &model, QWidget *parent = nullptr);

    // The capsule and the label in it.
    NativeGlassSurface *capsule() const { return m_capsule; }
    QLabel *label() const { return m_label; }

    // Shows the model's toast text (empty when there is none).
    void sync();

    // The colour of the text on a capsule under `palette`.
    static QColor textColour(const QPalette &palette);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();
    void followScheme();

    LauncherModel &m_model;
    NativeGlassSurface *m_capsule;
    QLabel *m_label;
};
