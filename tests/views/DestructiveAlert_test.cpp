#include "support/SchemeTesting.h"
#include "views/AlertBox.h"
#include "views/DestructiveAlert.h"
#include "views/UninstallResultTexts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// A window with a text field that has the focus, and an alert raised over it.
class AlertTest : public ::testing::Test
{
protected:
    AlertTest()
    {
        window.resize(800, 600);
        field = new QLineEdit(&window);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }

    DestructiveAlert *raise()
    {
        auto *alert = new DestructiveAlert(QStringLiteral("永久删除所选项目？"), QStringLiteral("无法恢复。"),
            QStringLiteral("永久删除"), &window);
        accepted = std::make_unique<QSignalSpy>(alert, &DestructiveAlert::accepted);
        cancelled = std::make_unique<QSignalSpy>(alert, &DestructiveAlert::cancelled);
        return alert;
    }

    QWidget window;
    QLineEdit *field = nullptr;
    std::unique_ptr<QSignalSpy> accepted;
    std::unique_ptr<QSignalSpy> cancelled;
};

TEST_F(AlertTest, EscapeCancelsReturnChoosesTheActionAndTheFocusGoesBack)
{
    const struct
    {
        const char *name;
        bool focusOnCancel; // the user tabbed to "取消" first
        Qt::Key key;
        int accepted;
        int cancelled;
    } rows[] = {
        {"Escape", false, Qt::Key_Escape, 0, 1},
        {"Return", false, Qt::Key_Return, 1, 0},
        {"keypad Enter", false, Qt::Key_Enter, 1, 0},
        {"Return with the focus on 取消", true, Qt::Key_Return, 1, 0},
        {"Escape with the focus on 取消", true, Qt::Key_Escape, 0, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        DestructiveAlert *alert = raise();
        const QPointer<DestructiveAlert> watched(alert);
        EXPECT_EQ(alert->defaultButton(), alert->actionButton());
        if (row.focusOnCancel)
            alert->cancelButton()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), row.key);
        EXPECT_EQ(accepted->count(), row.accepted);
        EXPECT_EQ(cancelled->count(), row.cancelled);
        EXPECT_TRUE(alert->isHidden());
        EXPECT_TRUE(field->hasFocus()) << "the focus is back where it was before the alert";
        QTest::qWait(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watched.isNull());
    }
}

TEST_F(AlertTest, TypedKeysAndTabStayInTheAlert)
{
    DestructiveAlert *alert = raise();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(alert->isHidden());

    // Tab goes from one button to the other, never out to the field beneath.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget *first = QApplication::focusWidget();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget *second = QApplication::focusWidget();
    EXPECT_NE(first, second);
    for (QWidget *focused : {first, second})
        EXPECT_TRUE(focused == alert->cancelButton() || focused == alert->actionButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(accepted->count() + cancelled->count(), 0);
}

// The lines `text` takes in `label`'s font at the label's width, as its word wrap lays them
// out (Chinese wraps between any two characters).
int linesOf(const QString &text, const QLabel &label)
{
    QTextLayout layout(text, label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.contentsRect().width());
        ++lines;
    }
    layout.endLayout();
    return lines;
}

// The runs of rows of `picture` inside `area` that hold pixels standing out from `plate` (the
// alert's text on its plate): one per line of text shown.
QList<std::pair<int, int>> textRows(const QImage &picture, const QRect &area, const QColor &plate)
{
    QList<std::pair<int, int>> runs;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    bool inRun = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x)
            ink = std::abs(qGray(image.pixel(x, y)) - qGray(plate.rgb())) > 100;
        if (ink && !inRun)
            runs.append({y, y});
        if (ink)
            runs.last().second = y;
        inRun = ink;
    }
    return runs;
}

// The confirmations of the uninstall result with their long messages, on the two screen sizes
// the launcher meets most: every line of the message is laid out and painted in the box,
// above the buttons, and the box is on the screen.
TEST(AlertLayout, TheWholeMessageShowsAtBothScreenSizes)
{
    RemovalReport report;
    for (int i = 0; i < 12; ++i) {
        RemovalEntry entry;
        entry.url = QUrl::fromLocalFile(QStringLiteral("/home/u/.cache/app%1").arg(i));
        entry.category = RemovalEntry::Category::Cache;
        entry.selectable = true;
        report.remaining.append(entry);
        report.trashedItems.append(TrashedRemoval {entry.url, {}});
    }
    const struct
    {
        const char *title;
        QString message;
        const char *action;
    } alerts[] = {
        {"一次性永久删除全部残留？", UninstallResultTexts::residualDeletionMessage(report), "全部永久删除"},
        {"彻底删除本次移入废纸篓的项目？", UninstallResultTexts::trashPurgeMessage(report), "彻底删除"},
    };
    for (const auto &scheme : schemetest::kSchemes)
        for (const QSize screen : {QSize(1440, 900), QSize(2560, 1440)}) {
            for (const auto &shown : alerts) {
                SCOPED_TRACE(QStringLiteral("%1 at %2×%3 in the %4")
                                 .arg(QString::fromUtf8(shown.title))
                                 .arg(screen.width())
                                 .arg(screen.height())
                                 .arg(QLatin1String(scheme.name))
                                 .toStdString());
                const schemetest::ScopedScheme scoped(scheme.dark);
                QWidget window;
                window.resize(screen);
                window.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
                auto *alert = new DestructiveAlert(
                    QString::fromUtf8(shown.title), shown.message, QString::fromUtf8(shown.action), &window);
                QCoreApplication::processEvents();
                const QRect box = alert->boxGeometry();
                EXPECT_TRUE(window.rect().contains(box));
                const QLabel &label = *alert->messageLabel();
                const int lines = linesOf(shown.message, label);
                ASSERT_GE(lines, 2) << "the message is long enough to wrap";
                EXPECT_GE(label.height(), label.heightForWidth(label.width()))
                    << "the label is as high as its lines";
                EXPECT_LE(label.geometry().bottom(), alert->cancelButton()->geometry().top());

                // Painted: one run of text rows per line, the last one above the buttons.
                const QImage picture = window.grab(box).toImage();
                const QRect message = label.geometry().adjusted(0, 0, 0, 6);
                const QList<std::pair<int, int>> rows
                    = textRows(picture, message, AlertBox::fill(scheme.dark));
                EXPECT_EQ(rows.size(), lines);
                ASSERT_FALSE(rows.isEmpty());
                EXPECT_LT(rows.last().second, alert->cancelButton()->geometry().top());
                delete alert;
            }
        }
}

// A confirmation is a system alert like the rename alert: its plate covers the panel it hangs
// on (here a test pattern), and it is light in the light scheme and dark in the dark one, with
// its destructive button red in both.
TEST(AlertLook, CoversWhatLiesBeneathInTheSchemeOfTheDesktop)
{
    for (const auto &scheme : schemetest::kSchemes) {
        SCOPED_TRACE(scheme.name);
        const schemetest::ScopedScheme scoped(scheme.dark);
        schemetest::PatternWindow window(QSize(800, 600));
        ASSERT_TRUE(window.exposed);
        auto *alert = new DestructiveAlert(QStringLiteral("一次性永久删除全部残留？"),
            QStringLiteral("将永久删除列表中全部 3 项可清理项目，包括仍在原位置的应用。"),
            QStringLiteral("全部永久删除"), &window);
        QCoreApplication::processEvents();
        const QRect box = alert->boxGeometry();
        EXPECT_EQ(schemetest::patternShowingThroughPlate(window, window.pattern, box, 15), 0);
        const QImage picture = window.grab().toImage();
        const QColor plate = picture.pixelColor(box.center().x(), box.top() + 4);
        EXPECT_EQ(plate.lightness() < 128, scheme.dark);
        EXPECT_GE(
            schemetest::contrast(alert->messageLabel()->palette().color(QPalette::WindowText), plate), 7);
        const QRect action = alert->actionButton()->geometry().translated(box.topLeft());
        const QColor red = picture.pixelColor(action.left() + 6, action.center().y());
        EXPECT_GT(red.red(), 200);
        EXPECT_LT(red.green(), 90);
        delete alert;
    }
}

} // namespace
