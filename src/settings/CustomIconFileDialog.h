#pragma once

#include "model/CustomIconPicker.h"

#include <QObject>
#include <QPointer>

class AlertBox;
class QFileDialog;
class QLabel;
class QWidget;

// The custom-icon picker of the launcher: one reusable file dialog that shows only pictures
// Qt can read, starts in the Downloads folder of the home (the home itself when there is
// none) and confirms with "使用图标". It is
// laid over the launcher window's content as a sheet inside the window, never as a window of
// its own, which a full-screen launcher kept on top would hide. While it is up it holds the
// window's keys (KeyHolders): typed text goes into its file name, Return opens what the name
// says and Escape cancels; the keyboard focus goes back where it was when it closes.
class CustomIconFileDialog : public QObject, public CustomIconPicker
{
    Q_OBJECT

public:
    // A picker laid over `host` (the launcher window's content), which must outlive it.
    explicit CustomIconFileDialog(QWidget *host, QObject *parent = nullptr);
    ~CustomIconFileDialog() override;

    bool prepare() override;
    bool isShowing() const override;
    void pick(const QString &message, Completion done) override;

    // The sheet and the dialog in it, once prepared (for tests).
    QWidget *sheet() const;
    QFileDialog *fileDialog() const { return m_dialog; }
    QLabel *messageLabel() const { return m_message; }

    // The sheet's size, in points.
    static constexpr int kSheetWidth = 720;
    static constexpr int kSheetHeight = 480;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void finish(int result);
    // Moves the keyboard focus out of the sheet, back where it was before.
    void giveFocusBack();

    QPointer<QWidget> m_host;
    QPointer<AlertBox> m_sheet;
    QFileDialog *m_dialog = nullptr;
    QLabel *m_message = nullptr;
    Completion m_done;
    // Where the keyboard focus was when the sheet came up; it goes back there.
    QPointer<QWidget> m_focusBefore;
};
