#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

// A picture named by what it is made from and drawn only when its pixels are asked for. A
// writer that finds a file holding the picture of the same name need not draw it at all,
// and smaller copies can come from a copy met on the way (a file written at an earlier
// start) instead of the whole picture. Copies share what has been drawn. Not for use on
// more than one thread at a time.
class DeferredPicture
{
public:
    // No picture: null, with an empty name.
    DeferredPicture();
    // A picture at hand, named by its size, format and pixels (PictureFingerprint); a null
    // picture stays null. Implicit: wherever a deferred picture is taken, one at hand does.
    DeferredPicture(const QImage &image);
    // A picture that `draw` makes when it is first asked for; `name` must tell apart every
    // two pictures that could differ, and must not be empty.
    DeferredPicture(QString name, std::function<QImage()> draw);

    bool isNull() const { return m_state->name.isEmpty(); }
    // Equal names stand for equal pictures.
    const QString &name() const { return m_state->name; }

    // The picture, drawn at the first call.
    const QImage &image() const;
    bool isDrawn() const { return m_state->drawn; }

    // The picture scaled down smoothly to fit a square of `side` pixels, keeping its aspect
    // ratio; a picture that fits already is given as it is. Made from the copy offered
    // (offerCopy) while the picture is not drawn and the copy is at least that large, else
    // from image().
    QImage scaledToFit(int side) const;
    // Tells the picture that `copy` is itself scaled down to fit the copy's larger side, as
    // scaledToFit() would make it, so that no smaller copy needs the picture drawn.
    void offerCopy(const QImage &copy) const;

private:
    struct State
    {
        QString name;
        std::function<QImage()> draw;
        QImage image;
        bool drawn = false;
        QImage copy;
    };
    std::shared_ptr<State> m_state;
};
