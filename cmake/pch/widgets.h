// The widget libraries' common headers on top of the core ones.
#pragma once

#include "core.h"

#include <QColor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QPushButton>
#include <QRectF>
#include <QScreen>
#include <QSizeF>
#include <QWidget>
#include <QWindow>
