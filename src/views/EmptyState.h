#pragma once

#include <QString>
#include <QWidget>

// What the launcher shows in place of its pages when no application is visible: a grid
// symbol over a title and a description, in white, centred in the widget. It takes no
// clicks: they go on to the launcher's background.
class EmptyState : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyState(QWidget *parent = nullptr);

    const QString &title() const { return m_title; }
    const QString &description() const { return m_description; }
    // Shows `title` over `description`, both as plain text.
    void setTexts(const QString &title, const QString &description);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_description;
};
