#include "views/DestructiveAlert.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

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

} // namespace
