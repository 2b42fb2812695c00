#pragma once

#include <QMarginsF>
#include <QString>
#include <QWidget>

// What identifies a development-preview build on its badge.
struct PreviewBuild
{
    QString build; // the build number
    QString stamp; // the build stamp
    friend bool operator==(const PreviewBuild &, const PreviewBuild &) = default;
};

// The small line at the bottom left of a development-preview build: a green dot, the build's
// number and stamp, and the build watcher's status, clear of a Dock on the left or at the
// bottom. It covers the whole window and takes no clicks.
class PreviewBadge : public QWidget
{
    Q_OBJECT

public:
    // "实时预览 · 构建 <build> · <stamp>".
    static QString identity(const PreviewBuild &build);

    explicit PreviewBadge(QWidget *parent = nullptr);

    // Shows `build`, the status line `status` and keeps clear of `dockInsets`.
    void setContent(const PreviewBuild &build, const QString &status, const QMarginsF &dockInsets);

    const QString &identityText() const { return m_identity; }
    const QString &status() const { return m_status; }
    // The row's rectangle in the widget: where the dot starts and the text ends.
    QRectF rowRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_identity;
    QString m_status;
    QMarginsF m_dockInsets;
};
