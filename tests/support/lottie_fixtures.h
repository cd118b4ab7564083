#pragma once

#include <QByteArray>
#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// Small Lottie movies for tests and benchmarks, built in memory.
namespace lumivex::test::lottie {

// A movie of w x h, `frames` frames at `rate`, with the given layers (top first) and assets.
QJsonObject Movie(int w, int h, int frames, const QJsonArray& layers, const QJsonArray& assets = {},
                  double rate = 25);
// A shape layer filling (x, y, w, h) whose colour is colours[k] at frame k (hold keyframes).
QJsonObject ColourLayer(int index, const QList<QColor>& colours, int frames, int x, int y, int w, int h);
// An image asset read from `file` relative to the movie's folder.
QJsonObject ImageAsset(const QString& id, const QString& file, int w, int h);
// An image layer showing asset `refId` with its top-left at (x, y), scaled by scalePercent.
// With `moving`, it drifts, turns and fades in over the movie's frames (a typical slot).
QJsonObject ImageLayer(int index, const QString& refId, int frames, double x, double y,
                       double scalePercent = 100, bool moving = false);
QByteArray Bytes(const QJsonObject& movie);

} // namespace lumivex::test::lottie
