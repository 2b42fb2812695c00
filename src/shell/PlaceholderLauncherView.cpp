/*
 * Shows the model's wallpaper, query and match count, and writes typed text back to the model.
 * Data runs both ways: an edit goes straight to the model's query, while sync(), run once at
 * construction and then as a step of the window's ModelSync, copies model state into the widgets.
 * Focus requests arrive as changing tokens, which sync() compares with the last ones seen.
 */
#include "shell/PlaceholderLauncherView.h"

#include "model/LauncherModel.h"
#include "views/LauncherWallpaper.h"
#include "views/ModelSync.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

PlaceholderLauncherView::PlaceholderLauncherView(LauncherModel &model, ModelSync &sync, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_field(new QLineEdit(this))
    , m_count(new QLabel(this))
    , m_seenFocusToken(model.searchFocusToken())
    , m_seenFocusRequestToken(model.searchFocusRequestToken())
{
    setFocusPolicy(Qt::StrongFocus);
    m_field->setPlaceholderText(QStringLiteral("搜索应用"));
    m_field->setFixedSize(240, 38);
    m_field->installEventFilter(this);
    m_count->setTextFormat(Qt::PlainText);
    m_count->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 166);"));
    // textEdited fires for the user's edits but not for setText(), so the text sync() puts in the
    // field is not sent back to the model as a new query.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.setQuery(text); });
    sync.addStep(this, [this] { this->sync(); });
    this->sync();
}

void PlaceholderLauncherView::sync()
{
    // A token counts as a request only when it differs from the one seen. The constructor starts
    // from the model's current tokens, so requests made before the view existed are not replayed.
    // If both tokens changed, the field is focused last and keeps the focus.
    if (m_model.searchFocusToken() != m_seenFocusToken) {
        m_seenFocusToken = m_model.searchFocusToken();
        setFocus();
    }
    if (m_model.searchFocusRequestToken() != m_seenFocusRequestToken) {
        m_seenFocusRequestToken = m_model.searchFocusRequestToken();
        m_field->setFocus();
    }
    // Setting equal text would still move the cursor to the end, disturbing an edit in the middle
    // of the query.
    if (m_field->text() != m_model.query())
        m_field->setText(m_model.query());
    m_count->setText(m_model.query().isEmpty()
            ? QString()
            : QStringLiteral("找到 %1 个应用").arg(m_model.visibleItems().size()));
    m_count->adjustSize();
    update();
}

bool PlaceholderLauncherView::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed here and still reaches the field through the base class.
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_model.updateSearchInputFocus(event->type() == QEvent::FocusIn);
    return QWidget::eventFilter(watched, event);
}

void PlaceholderLauncherView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF layout(QPointF(0, 0), m_model.screenSize());
    m_wallpaper.paint(painter, LauncherWallpaper(m_model.wallpaper(), m_model.preferences().useWallpaper),
        layout, QRectF(rect()));
}

void PlaceholderLauncherView::resizeEvent(QResizeEvent *event)
{
    // The field sits 4.3 % down, but at least 30 points: a height of 1000 gives 43 and puts the
    // count at 43 + 38 + 8 = 89, while 600 gives 25, raised to 30.
    const int top = std::max(30, int(0.043 * height()));
    m_field->move((width() - m_field->width()) / 2, top);
    m_count->move(m_field->x(), top + m_field->height() + 8);
    QWidget::resizeEvent(event);
}

void PlaceholderLauncherView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_model.onHide)
        m_model.onHide();
}
