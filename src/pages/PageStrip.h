#pragma once

#include <QWidget>

// A plain transparent container of page hosts: the strip that carries the pages side by
// side, or the stage on which the flip style stacks them.
class PageStrip : public QWidget
{
    Q_OBJECT

public:
    explicit PageStrip(QWidget *parent = nullptr);
};
