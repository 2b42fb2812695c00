#pragma once

#include "model/LauncherModel.h"
#include "model/LauncherModelServices.h"

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QString>

#include <cmath>
#include <memory>
#include <string>

// Helpers shared by the views' tests: a model that runs no background work and writes
// nothing, and colour comparisons for grabbed pictures.
namespace viewtest {

// A model with the default state that neither scans nor saves.
inline std::unique_ptr<LauncherModel> quietModel(LauncherModelServices services = {})
{
    return std::make_unique<LauncherModel>(
        SavedState(), false, LauncherModel::PersistOperation(), StateStore::directory(), std::move(services));
}

inline bool near(const QColor &actual, const QColor &expected, int tolerance = 2)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

inline std::string describe(const QColor &colour)
{
    return QStringLiteral("(%1, %2, %3)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .toStdString();
}

// `colour` under black layers of the given opacities, each stored with 8 bits as painted.
inline QColor underBlack(const QColor &colour, const QList<double> &opacities)
{
    double keep = 1;
    for (const double opacity : opacities)
        keep *= 1 - std::round(opacity * 255) / 255;
    return QColor::fromRgbF(
        float(colour.redF() * keep), float(colour.greenF() * keep), float(colour.blueF() * keep));
}

// Writes a screenshot to the folder TILVANE_SCREENSHOTS names (nothing when unset), named
// after the picture and the platform it was taken on, to be looked at.
inline void keepScreenshot(const QImage &shot, const QString &name)
{
    const QString folder = qEnvironmentVariable("TILVANE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    shot.save(folder + u'/' + name + QStringLiteral("-") + QGuiApplication::platformName()
        + QStringLiteral(".png"));
}

// A picture of one colour.
inline QImage solid(QSize size, const QColor &colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

} // namespace viewtest
