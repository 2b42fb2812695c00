#include "views/SearchBar.h"

#include "model/LauncherModel.h"
#include "views/DarkGlassScope.h"
#include "views/LauncherInk.h"
#include "views/SearchGlass.h"
#include "views/SymbolGlyph.h"
#include "views/SystemFont.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

// The layout of the bar's row, in points.
constexpr qreal kLeadingPadding = 13;
constexpr qreal kTrailingPadding = 5;
constexpr qreal kSpacing = 8;
constexpr int kSymbolPoints = 14;
constexpr qreal kSymbolWidth = 15;
constexpr int kButtonSide = 28;
// Where a frameless field begins its text (and its caret), and the room between the caret
// and the prompt.
constexpr qreal kFieldTextInset = 2;
constexpr qreal kPromptGap = 2;

QColor symbolColour()
{
    return LauncherInk::white(0.9);
}

} // namespace

// The clear or settings button: a symbol of 14 points centred in 28 × 28 points, all of
// which takes clicks.
class SearchBar::TrailingButton : public QAbstractButton
{
public:
    explicit TrailingButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }

    bool clears() const { return m_clears; }
    void setClears(bool clears)
    {
        if (m_clears == clears && !accessibleName().isNull())
            return;
        m_clears = clears;
        setAccessibleName(clears ? QString() : SearchBar::settingsLabel());
        setToolTip(clears ? QString() : SearchBar::settingsHelp());
        update();
    }

    QSize sizeHint() const override { return QSize(kButtonSide, kButtonSide); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRectF box(QPointF(0, 0), QSizeF(kSymbolPoints, kSymbolPoints));
        const QRectF centred = box.translated(QRectF(rect()).center() - box.center());
        if (m_clears)
            SymbolGlyph::xmarkCircleFill(painter, centred, symbolColour());
        else
            SymbolGlyph::ellipsisCircle(painter, centred, symbolColour());
    }

private:
    bool m_clears = false;
};

QString SearchBar::prompt()
{
    return QStringLiteral("搜索应用");
}

QString SearchBar::settingsLabel()
{
    return QStringLiteral("设置");
}

QString SearchBar::settingsHelp()
{
    return QStringLiteral("设置（Ctrl+,）");
}

SearchBar::SearchBar(LauncherModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_field(new QLineEdit(this))
    , m_button(new TrailingButton(this))
{
    // The bar is dark glass in either scheme, and so is what opens from it: the field's
    // context menu.
    DarkGlassScope::adopt(this);

    m_field->setFrame(false);
    m_field->setFont(SystemFont::of(kSymbolPoints));
    m_field->setPlaceholderText(prompt());
    m_field->setAccessibleName(prompt());
    QPalette fieldPalette = m_field->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        fieldPalette.setColor(group, QPalette::Base, Qt::transparent);
        fieldPalette.setColor(group, QPalette::Text, Qt::white);
        // The bar draws the prompt itself, beside the caret (see paintEvent).
        fieldPalette.setColor(group, QPalette::PlaceholderText, Qt::transparent);
    }
    m_field->setPalette(fieldPalette);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.setQuery(text); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_model.activateSelection(); });
    connect(m_field, &QLineEdit::textChanged, this, [this] { update(); });

    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (m_button->clears())
            m_model.setQuery(QString());
        else
            m_model.setShowSettings(true);
    });
    sync();
}

QAbstractButton *SearchBar::trailingButton() const
{
    return m_button;
}

bool SearchBar::showsClearButton() const
{
    return m_button->clears();
}

void SearchBar::sync()
{
    const QString &query = m_model.query();
    if (m_field->text() != query)
        m_field->setText(query);
    m_button->setClears(!query.isEmpty());
}

QSize SearchBar::sizeHint() const
{
    return QSize(240, 38);
}

bool SearchBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        Q_EMIT fieldFocusChanged(event->type() == QEvent::FocusIn);
    return QWidget::eventFilter(watched, event);
}

void SearchBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    SearchGlass::paint(painter, QRectF(rect()));
    const QRectF symbol(kLeadingPadding, (height() - kSymbolWidth) / 2, kSymbolWidth, kSymbolWidth);
    SymbolGlyph::magnifyingGlass(painter, symbol.adjusted(0.5, 0.5, -0.5, -0.5), symbolColour());
    if (m_field->text().isEmpty()) {
        painter.setFont(m_field->font());
        painter.setPen(promptColour());
        painter.drawText(promptRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, prompt());
    }
}

QColor SearchBar::promptColour()
{
    return LauncherInk::white(0.46);
}

QRectF SearchBar::promptRect() const
{
    // The field draws its caret where its text begins; a prompt drawn there too would lie
    // under the caret. It starts just after the caret instead.
    const int caret = m_field->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, m_field);
    const QRect field = m_field->geometry();
    const qreal left = field.left() + kFieldTextInset + caret + kPromptGap;
    return QRectF(left, field.top(), std::max<qreal>(field.right() + 1 - left, 0), field.height());
}

void SearchBar::resizeEvent(QResizeEvent *event)
{
    const int buttonLeft = int(width() - kTrailingPadding - kButtonSide);
    m_button->setGeometry(buttonLeft, (height() - kButtonSide) / 2, kButtonSide, kButtonSide);
    const int fieldLeft = int(kLeadingPadding + kSymbolWidth + kSpacing);
    const int fieldHeight = m_field->sizeHint().height();
    m_field->setGeometry(fieldLeft, (height() - fieldHeight) / 2,
        std::max(buttonLeft - int(kSpacing) - fieldLeft, 0), fieldHeight);
    QWidget::resizeEvent(event);
}

void SearchBar::mousePressEvent(QMouseEvent *event)
{
    // The capsule belongs to the bar: a click on its empty parts must not reach the
    // launcher's background, where it would hide the launcher.
    event->accept();
}
