#include "render/frame_source.h"

#include "model/job_host.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "platform/system_error_text.h"
#include "render/lyric_overlay.h"
#include "render/render_session.h"
#include "storage/paths.h"
#include "templates/package_reader.h"

#include <QFile>
#include <QImageWriter>
#include <cerrno>
#include <exception>
#include <new>
#include <string_view>

namespace lumivex {

namespace {

// A 24-bit bottom-up BMP written straight from the picture, with one reused buffer:
// the frame file is rewritten for every output frame.
bool WriteBmp(const QImage& image, const QString& path, QByteArray& buffer) {
    const int w = image.width(), h = image.height();
    const int stride = (w * 3 + 3) & ~3;
    const qint64 size = 54 + qint64(stride) * h;
    buffer.resize(size);
    uchar* out = reinterpret_cast<uchar*>(buffer.data());
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = uchar(v >> (8 * i));
    };
    std::fill(out, out + 54, uchar(0));
    out[0] = 'B';
    out[1] = 'M';
    put32(2, quint32(size));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(w));
    put32(22, quint32(h));
    out[26] = 1;
    out[28] = 24;
    put32(34, quint32(stride) * quint32(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* row = out + 54 + qint64(stride) * (h - 1 - y);
        for (int x = 0; x < w; ++x) {
            // The render control's picture is opaque, so premultiplied values are the colour.
            row[3 * x] = uchar(qBlue(src[x]));
            row[3 * x + 1] = uchar(qGreen(src[x]));
            row[3 * x + 2] = uchar(qRed(src[x]));
        }
        std::fill(row + 3 * w, row + stride, uchar(0));
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(buffer) == size;
}

} // namespace

Result<QString> CutTemplateMovie(const Project& project, int n) {
    const TextTable& templates = project.moban_suiListView;
    if (n < 1 || n > templates.count())
        return Error{Error::Kind::Argument, {}, QStringLiteral("模板 %1 不存在。").arg(n)};
    const int row = n - 1;
    const QString package = templates.subItem(row, TemplateColumn::PackagePath);
    const QString moviePath = TemplateMoviePath(project, n);
    if (const Result<void> cut =
            CutEmbeddedFile(package, templates.subItem(row, TemplateColumn::MovieOffset).toLongLong(),
                            templates.subItem(row, TemplateColumn::MovieSize).toLongLong(), moviePath);
        !cut)
        return Error{cut.error().kind, package,
                     QStringLiteral("无法从“%2”读取模板 %1：%3").arg(n).arg(package, cut.detail())};
    return moviePath;
}

QImage TemplateStill(const Project& project, int n, QSize box) {
    const Result<QString> moviePath = CutTemplateMovie(project, n);
    if (!moviePath)
        return {};
    const TextTable& templates = project.moban_suiListView;
    const QSize stage(templates.subItemInt(n - 1, TemplateColumn::Width),
                      templates.subItemInt(n - 1, TemplateColumn::Height));
    if (stage.isEmpty() || box.isEmpty())
        return {};
    MoviePlayer player;
    player.setSize(stage.scaled(box, Qt::KeepAspectRatio));
    if (!player.setMovie(*moviePath))
        return {};
    player.stop();
    player.setVariable(QStringLiteral("va_al_In"), QStringLiteral("0"));
    player.setFrameNum(player.totalFrames() / 2);
    return player.currentImage().copy();
}

bool LoadTemplate(RenderSession& s) {
    const int n = s.currentTemplate;
    const TextTable& templates = s.project.moban_suiListView;
    const Result<QString> cut = CutTemplateMovie(s.project, n);
    if (!cut) {
        s.fail(cut.error());
        return false;
    }
    const int row = n - 1;
    const QString moviePath = *cut;
    s.processEvents();

    const QSize movieSize(templates.subItemInt(row, TemplateColumn::Width),
                          templates.subItemInt(row, TemplateColumn::Height));
    // Drawn at the output frame size, or twice it at high quality (the encoder box-filters it
    // down; MP4 is drawn at its size, already HD), the stage fitted whole and centred in it.
    const int k = s.project.qualitySetting == 1 && s.output.muxer != std::string_view("mp4") ? 2 : 1;
    if (s.outputFrame.width > 0 && !movieSize.isEmpty()) {
        const MclRect r = MclFitPicture(movieSize.width(), movieSize.height(), s.outputFrame.width,
                                        s.outputFrame.height, s.output.display);
        s.ShockwaveFlash1.setSize(QSize(s.outputFrame.width, s.outputFrame.height) * k);
        s.ShockwaveFlash1.setMovieRect(QRect(r.x * k, r.y * k, r.width * k, r.height * k));
    } else {
        s.ShockwaveFlash1.setSize(movieSize * 2 * k);
        s.ShockwaveFlash1.setMovieRect(QRect());
    }
    // Pictures are resampled for the frame: finer ones would add memory, not detail.
    s.ShockwaveFlash1.setSupersampling(k);

    // Workers drawing ahead show this load: read, checked and its pictures fitted once for all.
    s.ShockwaveFlash1.setShareLoads(s.drawThreads > 0);
    // Without the blank movie the player shows black all the same.
    static_cast<void>(s.ShockwaveFlash1.setMovie(DataPath(s.project, QString::fromLatin1(rel::kBlankMovie))));
    s.ShockwaveFlash1.stop();
    if (const Result<void> loaded = s.ShockwaveFlash1.setMovie(moviePath); !loaded) {
        s.fail({loaded.error().kind, moviePath,
                QStringLiteral("无法读取模板 %1(“%2”)：%3").arg(n).arg(moviePath, loaded.detail())});
        return false;
    }
    s.ShockwaveFlash1.stop();
    s.ShockwaveFlash1.setVariable(QStringLiteral("va_al_In"), QStringLiteral("0"));
    ++s.movieLoad;
    return true;
}

bool CaptureFrame(RenderSession& s, bool toFile) {
    s.framePending = {};
    if (s.drawers && !toFile) {
        // Drawn ahead on a worker: the encoder waits for the picture in its turn.
        const MoviePlayer& control = s.ShockwaveFlash1;
        s.framePicture = QImage();
        // Workers draw this movie: the control's own drawing (a frame and a decoded copy of every
        // picture of the movie) would only hold memory.
        s.ShockwaveFlash1.releaseDrawing();
        s.framePending = s.drawers->draw(FrameOrder{control.loadedMovie(), s.movieLoad, control.size(),
                                                    control.movieRect(), control.frameNum(),
                                                    control.variables(), s.frameTarget});
        s.processEvents();
        return true;
    }
    // A shared copy: the player draws its next picture into fresh memory while the encoder
    // still holds this one.
    s.framePicture = s.ShockwaveFlash1.currentImage();
    s.processEvents();
    if (const QString failure = s.ShockwaveFlash1.drawingFailure(); !failure.isEmpty()) {
        s.fail({Error::Kind::Picture, s.ShockwaveFlash1.movie(),
                QStringLiteral("模板 %1(“%2”)的画面无法绘制：%3")
                    .arg(s.currentTemplate)
                    .arg(s.ShockwaveFlash1.movie(), failure)});
        return false;
    }
    if (s.framePicture.isNull()) {
        s.fail({Error::Kind::Picture, s.frameFile(),
                QStringLiteral("无法取得画面文件“%1”的画面。").arg(s.frameFile())});
        return false;
    }
    if (toFile) {
        QByteArray buffer;
        if (!WriteBmp(s.framePicture, s.frameFile(), buffer)) {
            s.fail({Error::Kind::Write, s.frameFile(),
                    QStringLiteral("无法写入画面文件“%1”。").arg(s.frameFile())});
            return false;
        }
    }
    return true;
}

void RunFrameFunction(RenderSession& s) {
    if (s.error)
        return; // the run is ending; the file keeps the last good picture
    try {
        const int templateFrame = s.Edit1.toInt() + 1;
        s.Edit1 = QString::number(templateFrame);
        s.Edit5 = QString::number(s.Edit5.toInt() + 1);
        s.ShockwaveFlash1.setFrameNum(templateFrame);
        if (s.lyricsInUse())
            RunLyricStep(s);
        if (!CaptureFrame(s))
            return;
        s.host.advance();
        const TextTable& templates = s.project.moban_suiListView;
        const int row = s.currentTemplate - 1;
        if (row >= 0 && row < templates.count() &&
            templates.subItemInt(row, TemplateColumn::Frames) == templateFrame + 1 &&
            s.currentTemplate < templates.count()) {
            s.currentTemplate += 1;
            if (!LoadTemplate(s))
                return;
            // This entry's picture was the template's last; the next one is its successor's first.
            s.templateStarts.append(s.Edit5.toInt() + 2);
            s.Edit1 = QStringLiteral("-1");
            s.ShockwaveFlash1.setFrameNum(0);
        }
    } catch (const std::bad_alloc&) {
        s.fail({Error::Kind::Memory, s.frameFile(),
                QStringLiteral("绘制画面文件“%1”时出错：%2").arg(s.frameFile(), SystemErrorText(ENOMEM))});
    } catch (const std::exception& e) {
        s.fail({Error::Kind::Picture, s.frameFile(),
                QStringLiteral("绘制画面文件“%1”时出错：%2")
                    .arg(s.frameFile(), QString::fromLocal8Bit(e.what()))});
    } catch (...) {
        s.fail({Error::Kind::Picture, s.frameFile(),
                QStringLiteral("绘制画面文件“%1”时出错。").arg(s.frameFile())});
    }
}

} // namespace lumivex
