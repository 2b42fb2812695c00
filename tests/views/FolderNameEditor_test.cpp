/*
 * Drives a real FolderNameEditor in a shown window with simulated keys and clicks, and checks what
 * it reports back. The fixture plays the owner: the text callback writes `bound`, the other
 * callbacks append to `log`, and the button adds its own presses and clicks there, so one list
 * shows the order of events across both widgets. startEditing activates the window, asks for the
 * focus and empties the log, so what the log holds afterwards comes from the test's own input.
 */
#include "PanelTestSupport.h"
#include "support/Waiting.h"
#include "views/FolderNameEditor.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window holding the field and a button, with the field's owner reduced to a log of
// what it hears and the text it is bound to.
class FolderNameEditorTest : public ::testing::Test
{
protected:
    FolderNameEditorTest()
    {
        window.resize(400, 200);
        editor = new FolderNameEditor(callbacks(), &window);
        editor->setGeometry(60, 20, 280, 34);
        button = new QPushButton(QStringLiteral("图标"), &window);
        button->setGeometry(60, 120, 100, 30);
        QObject::connect(button, &QPushButton::pressed, [this] { log << QStringLiteral("button pressed"); });
        QObject::connect(button, &QPushButton::clicked, [this] { log << QStringLiteral("button clicked"); });
        // The window's first focus goes to the button, as it would to the search field.
        button->setFocus();
    }

    // The entries go by position: text change, submit, cancel, focus change. Submit carries no
    // text, so its log entry is built from `bound` and reads "submit Mail" only if the text
    // callback ran first.
    FolderNameEditor::Callbacks callbacks()
    {
        return {
            [this](const QString &text) { bound = text; },
            [this] { log << QStringLiteral("submit ") + bound; },
            [this] { log << QStringLiteral("cancel"); },
            [this](bool focused) { log << (focused ? QStringLiteral("focus") : QStringLiteral("blur")); },
        };
    }

    // Shows the window and lets the owner ask for the focus with `text`.
    void startEditing(const QString &text)
    {
        bound = text;
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        editor->apply(bound, true);
        // One request is expected to give two focus reports. The count must match exactly, so
        // `log` may hold no older "focus" entry when this helper is called.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return log.count(QStringLiteral("focus")) == 2; }, TestWait::kDeadlineMs));
        log.clear();
    }

    void click(QPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        // The event goes to the native window, so Qt picks the widget under the point itself, as
        // for a real click.
        QTest::mouseClick(window.windowHandle(), button, {}, point);
    }

    QWidget window;
    FolderNameEditor *editor = nullptr;
    QPushButton *button = nullptr;
    QString bound;
    QStringList log;
};

TEST_F(FolderNameEditorTest, TakesTheFocusOnTheNextTurnWithTheWholeTitleSelected)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    editor->apply(QStringLiteral("工作"), true);
    EXPECT_FALSE(editor->hasFocus()) << "the focus is asked for on the next turn, not at once";
    EXPECT_EQ(editor->text(), QStringLiteral("工作"));

    ASSERT_TRUE(
        QTest::qWaitFor([&] { return log.count(QStringLiteral("focus")) == 2; }, TestWait::kDeadlineMs));
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_TRUE(editor->isEditing());
    EXPECT_TRUE(editor->isWatchingClicks());
    EXPECT_EQ(editor->selectedText(), QStringLiteral("工作"));
}

TEST_F(FolderNameEditorTest, ANotFocusedOwnerStateNeverTakesOrGivesUpTheFocus)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    editor->apply(QStringLiteral("工作"), false);
    // Runs what is queued, so a focus request put off to the next turn would show in the checks
    // below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->hasFocus());
    EXPECT_TRUE(log.isEmpty());

    startEditing(QStringLiteral("工作"));
    editor->apply(QStringLiteral("工作"), false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(FolderNameEditorTest, TypingUpdatesTheBoundTextAndTheOwnerNeverOverwritesIt)
{
    startEditing(QStringLiteral("工作"));
    // The title is selected when editing starts, so the first key replaces it and the result is
    // "Mail", not "工作Mail".
    QTest::keyClicks(editor, QStringLiteral("Mail"));
    EXPECT_EQ(bound, QStringLiteral("Mail"));
    editor->apply(QStringLiteral("工作"), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->text(), QStringLiteral("Mail"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(bound, QStringLiteral("Mai"));
}

TEST_F(FolderNameEditorTest, ReturnSubmitsOnceWithTheFieldsTextAndEscapeCancels)
{
    const struct
    {
        const char *name;
        Qt::Key key;
        QStringList expected;
    } rows[] = {
        {"Return", Qt::Key_Return, {QStringLiteral("submit Mail")}},
        {"keypad Enter", Qt::Key_Enter, {QStringLiteral("submit Mail")}},
        {"Escape", Qt::Key_Escape, {QStringLiteral("cancel")}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        startEditing(QStringLiteral("工作"));
        QTest::keyClicks(editor, QStringLiteral("Mail"));
        log.clear();
        QTest::keyClick(window.windowHandle(), row.key);
        EXPECT_EQ(log, row.expected);
        EXPECT_EQ(editor->text(), QStringLiteral("Mail")) << "no line break is inserted, nothing is undone";
        EXPECT_EQ(bound, QStringLiteral("Mail"));
        // The field must lose the focus here, or the next row's request would find it already
        // focused.
        editor->clearFocus();
        log.clear();
    }
}

TEST_F(FolderNameEditorTest, AClickElsewhereInTheWindowSubmitsBeforeItActs)
{
    startEditing(QStringLiteral("工作"));
    QTest::keyClicks(editor, QStringLiteral("Mail"));
    click(QPoint(110, 135));
    // The point (110, 135) lies in the button. The submit comes before the blur, and the button
    // still gets its full press and click.
    EXPECT_EQ(log,
        (QStringList {QStringLiteral("submit Mail"), QStringLiteral("blur"), QStringLiteral("button pressed"),
            QStringLiteral("button clicked")}));
    EXPECT_FALSE(editor->isWatchingClicks());
}

TEST_F(FolderNameEditorTest, ClicksThatAreNotOutsideLeftClicksOfItsWindowSubmitNothing)
{
    QWidget other;
    other.resize(200, 100);
    other.move(500, 0);
    other.show();
    startEditing(QStringLiteral("工作"));

    click(QPoint(200, 37)); // inside the field: only the caret moves
    // This point is outside both the field and the button, so here the mouse button alone decides
    // that nothing is submitted.
    click(QPoint(20, 180), Qt::RightButton);
    click(QPoint(20, 180), Qt::MiddleButton);
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(log.contains(QStringLiteral("submit 工作"))) << log.join(u'|').toStdString();
    EXPECT_TRUE(editor->isWatchingClicks());
}

TEST_F(FolderNameEditorTest, LosingTheFocusEndsEditingOnceAndRemovesTheWatch)
{
    startEditing(QStringLiteral("工作"));
    QTest::keyClicks(editor, QStringLiteral("X"));
    // The single "blur" also shows that losing the focus does not submit by itself; the text is
    // left to the owner.
    button->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(log, QStringList {QStringLiteral("blur")});
    EXPECT_EQ(bound, QStringLiteral("X"));
    EXPECT_FALSE(editor->isEditing());
    EXPECT_FALSE(editor->isWatchingClicks());

    // An inactive window keeps its focus widget: editing goes on when it comes back.
    startEditing(QStringLiteral("工作"));
    // The event is made by hand, so the field stays the focus widget while it is told that the
    // window went inactive.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(editor, &away);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(editor->isEditing());
}

TEST_F(FolderNameEditorTest, AFieldRemovedWhileEditingLeavesNoWatchBehind)
{
    startEditing(QStringLiteral("工作"));
    // Deleting a child also takes it off the window's list, so the window will not delete it
    // again. A watch left behind would meet the click that follows.
    delete editor;
    editor = nullptr;
    click(QPoint(110, 135));
    EXPECT_EQ(log, (QStringList {QStringLiteral("button pressed"), QStringLiteral("button clicked")}));
}

} // namespace
