#include "settings/CustomIconFileDialog.h"

#include "views/AlertBox.h"
#include "views/DarkGlassScope.h"
#include "views/KeyHolder.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>

#include <utility>

namespace {

constexpr qreal kSheetRadius = 16;
constexpr int kSheetPadding = 16;

// Every file-name pattern of the picture formats Qt can read here, as one filter: those the
// system's type database gives each readable type, and the formats' own names as suffixes,
// which stay where no database is installed (a filter without patterns would show every file).
QString pictureFilter()
{
    QStringList patterns;
    const auto add = [&patterns](const QString &pattern) {
        if (!patterns.contains(pattern))
            patterns.append(pattern);
    };
    const QMimeDatabase types;
    for (const QByteArray &name : QImageReader::supportedMimeTypes()) {
        for (const QString &pattern : types.mimeTypeForName(QString::fromLatin1(name)).globPatterns())
            add(pattern);
    }
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        add(QStringLiteral("*.") + QString::fromLatin1(format));
    return patterns.join(u' ');
}

} // namespace

CustomIconFileDialog::CustomIconFileDialog(QWidget *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
    if (host)
        host->installEventFilter(this);
}

CustomIconFileDialog::~CustomIconFileDialog()
{
    delete m_sheet;
}

QWidget *CustomIconFileDialog::sheet() const
{
    return m_sheet;
}

bool CustomIconFileDialog::prepare()
{
    if (m_sheet)
        return true;
    if (!m_host)
        return false;
    // A file panel is a window of the system's, opaque: nothing of the settings beneath shows
    // inside it. It is dark, as the glass it opens from.
    m_sheet = new AlertBox(kSheetRadius, m_host);
    DarkGlassScope::adopt(m_sheet);
    m_sheet->hide();
    auto *column = new QVBoxLayout(m_sheet);
    column->setContentsMargins(kSheetPadding, kSheetPadding, kSheetPadding, kSheetPadding);
    m_message = new QLabel(m_sheet);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    column->addWidget(m_message);

    m_dialog = new QFileDialog(m_sheet);
    // A child widget, not a window: the dialog lives inside the sheet.
    m_dialog->setWindowFlags(Qt::Widget);
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    m_dialog->setSizeGripEnabled(false);
    m_dialog->setFileMode(QFileDialog::ExistingFile);
    m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_dialog->setNameFilter(pictureFilter());
    m_dialog->setLabelText(QFileDialog::Accept, QStringLiteral("使用图标"));
    const QDir home = QDir::home();
    const QString downloads = home.filePath(QStringLiteral("Downloads"));
    // Without a Downloads folder the dialog would start in the program's working folder.
    m_dialog->setDirectory(QFileInfo(downloads).isDir() ? downloads : home.path());
    connect(m_dialog, &QDialog::finished, this, &CustomIconFileDialog::finish);
    m_dialog->installEventFilter(this);
    column->addWidget(m_dialog, 1);
    // While up, the sheet holds the launcher window's keys, above the settings panel it was
    // opened from: typing goes into the file name, Return opens it and Escape cancels.
    KeyHolders::markAsSheet(*m_sheet);
    if (auto *fileName = m_dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        m_sheet->setFocusProxy(fileName);
    else
        m_sheet->setFocusProxy(m_dialog);
    return true;
}

bool CustomIconFileDialog::isShowing() const
{
    // Shown, even while the launcher window itself is hidden: the pick is still open.
    return m_sheet && !m_sheet->isHidden();
}

void CustomIconFileDialog::pick(const QString &message, Completion done)
{
    if (!prepare() || isShowing()) {
        // Nothing to show: the caller hears of a cancel, though never from inside this call.
        QMetaObject::invokeMethod(
            this,
            [done = std::move(done)] {
                if (done)
                    done(std::nullopt);
            },
            Qt::QueuedConnection);
        return;
    }
    m_done = std::move(done);
    m_focusBefore = QApplication::focusWidget();
    m_message->setText(message);
    place();
    m_sheet->show();
    m_sheet->raise();
    m_dialog->show();
    m_sheet->setFocus(Qt::OtherFocusReason);
}

void CustomIconFileDialog::finish(int result)
{
    std::optional<QString> chosen;
    if (result == QDialog::Accepted) {
        const QStringList files = m_dialog->selectedFiles();
        if (!files.isEmpty())
            chosen = files.first();
    }
    giveFocusBack();
    m_sheet->hide();
    // The same dialog opens again next time; a finished QDialog hides itself.
    Completion done = std::exchange(m_done, {});
    if (done)
        done(chosen);
}

void CustomIconFileDialog::giveFocusBack()
{
    // Hidden with the focus, the sheet would pass it on to the next widget of the window,
    // which may be the search field beneath the settings.
    if (!m_sheet || !m_sheet->isAncestorOf(QApplication::focusWidget()))
        return;
    if (m_focusBefore && m_focusBefore->isVisible() && !m_sheet->isAncestorOf(m_focusBefore))
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    else if (m_host)
        m_host->setFocus(Qt::OtherFocusReason);
}

void CustomIconFileDialog::place()
{
    if (!m_host || !m_sheet)
        return;
    const QSize size(std::min(kSheetWidth, m_host->width()), std::min(kSheetHeight, m_host->height()));
    m_sheet->setGeometry(
        QRect(QPoint((m_host->width() - size.width()) / 2, (m_host->height() - size.height()) / 2), size));
}

bool CustomIconFileDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        place();
    // A finished dialog hides itself before it says so, and would hand the focus on as it
    // goes: it goes back now, before Qt looks where it is.
    if (watched == m_dialog && event->type() == QEvent::Hide)
        giveFocusBack();
    return QObject::eventFilter(watched, event);
}
