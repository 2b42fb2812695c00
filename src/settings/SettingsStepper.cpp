/*
 * Pairs a label with two arrow buttons and keeps both in step with one integer. Clicks go through
 * step(), which checks the range, shows the new value through setValue() and then emits the
 * signal; code that calls setValue() directly skips both the check and the signal.
 */
#include "settings/SettingsStepper.h"

#include "settings/SettingsText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The arrows of a stepper: small, stacked, without a frame of their own.
constexpr QSize kArrowSize {18, 11};

QToolButton *arrowButton(Qt::ArrowType arrow, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    button->setFixedSize(kArrowSize);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(name);
    return button;
}

} // namespace

QString SettingsStepper::title(int value, const QString &unit)
{
    return QString::number(value) + unit;
}

SettingsStepper::SettingsStepper(int minimum, int maximum, const QString &unit, QWidget *parent)
    : QWidget(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_unit(unit)
    , m_value(minimum)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_title = SettingsText::label(QString(), SettingsText::body(), 1, this);
    row->addWidget(m_title);
    auto *arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    m_increment = arrowButton(Qt::UpArrow, QStringLiteral("增加"), this);
    m_decrement = arrowButton(Qt::DownArrow, QStringLiteral("减少"), this);
    arrows->addWidget(m_increment);
    arrows->addWidget(m_decrement);
    row->addLayout(arrows);
    connect(m_increment, &QToolButton::clicked, this, [this] { step(+1); });
    connect(m_decrement, &QToolButton::clicked, this, [this] { step(-1); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The value already equals the minimum; this call fills in the title and the arrows' enabled
    // state, so it has to follow their creation.
    setValue(minimum);
}

void SettingsStepper::setValue(int value)
{
    m_value = value;
    m_title->setText(title(value, m_unit));
    m_increment->setEnabled(value < m_maximum);
    m_decrement->setEnabled(value > m_minimum);
}

void SettingsStepper::step(int delta)
{
    const int next = m_value + delta;
    // A step is refused only when it moves further out of the range. With a range of 4 to 8 and a
    // shown value of 10, stepping down gives 9, still above 8, and is allowed.
    if (next < m_minimum && delta < 0)
        return;
    if (next > m_maximum && delta > 0)
        return;
    setValue(next);
    // Emitted after the value is stored, so a slot that reads value() gets the new one.
    Q_EMIT stepped(next);
}
