/*
 * Works out a render's size in pixels, bytes and seconds before it starts, from the project's
 * settings and template list, and turns what does not fit into a message for the user.
 * RenderFrameSize is the common base: the size check measures its result against the encoder and
 * pixel limits, and the MP4 and AVI byte estimates are built on it. The disc formats use fixed
 * rates instead, which also give the playing time of a disc. An empty string means there is
 * nothing to report, so callers test for that.
 */
#include "render/render_limits.h"

#include "model/project.h"
#include "model/table_columns.h"
#include "platform/mcl.h"
#include "platform/mcl_presets.h"
#include "render/render_format.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace lumivex {

namespace {

// The longest side each encoder takes: MPEG-4 part 2 stores sizes in 13 bits (and FFmpeg's
// encoder wants them even), libx264 takes 16384. The MPEG presets have fixed frames.
int MaxFrameSide(const RenderFormat& format) {
    // 13 bits reach 8191, so 8190 is the largest even side.
    if (format.preset < 0)
        return 8190;
    if (format.preset == kMclPresetMp4)
        return 16384;
    // Zero stands for no side limit; RenderSizeProblem skips its side test then.
    return 0;
}

// The row is not checked here: callers pass one they know to be in the list.
QSize Stage(const Project& p, int row) {
    return {p.moban_suiListView.subItemInt(row, TemplateColumn::Width),
            p.moban_suiListView.subItemInt(row, TemplateColumn::Height)};
}

// Bytes a second of an album: the disc formats' averages, MP4 and AVI from their frame at a
// generous guess of a photo album's bits per pixel (MP4 0.05, AVI 0.2; not measured), plus their
// songs. It only decides whether to warn before a render.
double BytesPerSecond(const Project& p, const RenderFormat& format, int mp4Lines) {
    // The disc formats return before the project is read; DiscCapacityFor relies on this when it
    // passes an empty one.
    if (format.preset >= 0 && format.preset != kMclPresetMp4)
        return DiscAlbumBytesPerSecond(format.word);
    if (p.moban_suiListView.isEmpty())
        return 0;
    // Row 0 serves for the whole album, as the frame size is the same for every template.
    const QSize frame = RenderFrameSize(p, format.word, 0, mp4Lines);
    const double pixels = double(frame.width()) * frame.height();
    const double bitsPerPixel = format.preset == kMclPresetMp4 ? 0.05 : 0.2;
    // 25 frames a second plus 192000 bits of sound, in bytes: an MP4 frame of 1280 x 720 gives
    // (1152000 + 192000) / 8 = 168000 bytes a second.
    return (pixels * 25 * bitsPerPixel + 192000.0) / 8;
}

// Half a megabyte is added first, so the division rounds to the nearest: 1.5 MB shows as 2.
QString Megabytes(qint64 bytes) {
    return QString::number((bytes + 512 * 1024) / (1024 * 1024));
}

} // namespace

// Gives 174300 bytes for VCD, 288660 for SVCD and 822120 for DVD. Any other word gets the DVD rate
// too, so MP4 and AVI must be sorted out before the call.
double DiscAlbumBytesPerSecond(const QString& formatWord) {
    if (formatWord == QLatin1String("VCD"))
        return 75.0 * 2324;
    if (formatWord == QLatin1String("SVCD"))
        return (2040000 + 224000) / 8.0 * 1.02;
    return (6000000 + 448000) / 8.0 * 1.02;
}

QSize RenderFrameSize(const Project& p, const QString& formatWord, int row, int mp4Lines) {
    const std::optional<RenderFormat> format = RenderFormatFor(formatWord);
    // A valid row also proves that the list is not empty, which reading template 1 below needs.
    if (!format || row < 0 || row >= p.moban_suiListView.count())
        return {};
    // Every template is drawn into the album's frame, which template 1's shape decides (as the
    // render sizes it), at twice its size for the discs and AVI at high quality.
    const QSize first = Stage(p, 0);
    const MclOutputFormat out =
        RenderOutputFormat(*format, p.tvStandard, first, RenderMp4Lines(p.qualitySetting, mp4Lines));
    const MclSize frame = MclOutputFrameSize(out, first.width(), first.height());
    // MP4 is left out because its quality setting has already chosen the lines. Doubling both
    // sides makes four times the pixels.
    const int scale = format->preset != kMclPresetMp4 && p.qualitySetting != 0 ? 2 : 1;
    return QSize(frame.width, frame.height) * scale;
}

QString RenderSizeProblem(const Project& p, const QString& formatWord, int mp4Lines) {
    const std::optional<RenderFormat> format = RenderFormatFor(formatWord);
    if (!format)
        return {};
    const int maxSide = MaxFrameSide(*format);
    for (int row = 0; row < p.moban_suiListView.count(); ++row) {
        const QSize stage = Stage(p, row);
        const QString which = QStringLiteral("模板 %1“%2”的画面大小为 %3 × %4")
                                  .arg(row + 1)
                                  .arg(p.moban_suiListView.subItem(row, TemplateColumn::Name))
                                  .arg(stage.width())
                                  .arg(stage.height());
        // Must come before RenderFrameSize: row 0 is tested first, so the shape of template 1 is
        // known to be usable when the frame is derived from it.
        if (stage.width() < 1 || stage.height() < 1)
            return which + QStringLiteral(",没有画面,无法制作相册。");
        const QSize frame = RenderFrameSize(p, formatWord, row, mp4Lines);
        const QString made = QStringLiteral(",制作 %1 相册时每帧为 %2 × %3")
                                 .arg(formatWord)
                                 .arg(frame.width())
                                 .arg(frame.height());
        const QString hint = format->preset < 0 && p.qualitySetting != 0
                                 ? QStringLiteral("请把画质设为“低”,或换用画面较小的模板。")
                                 : QStringLiteral("请换用画面大小合适的模板。");
        if (maxSide > 0 && (frame.width() > maxSide || frame.height() > maxSide))
            return which + made +
                   QStringLiteral(",超过了 %1 格式每边最多 %2 像素的限制。").arg(formatWord).arg(maxSide) +
                   hint;
        // Needed beside the side limit: an AVI frame of 8190 x 8190 passes that one but has 67
        // million pixels, twice the 33177600 allowed.
        if (qint64(frame.width()) * frame.height() > kMaxRenderFramePixels)
            return which + made +
                   QStringLiteral(",超过了每帧最多 %1 万像素的限制。").arg(kMaxRenderFramePixels / 10000) +
                   hint;
    }
    return {};
}

qint64 EstimatedAlbumBytes(const Project& p, const QString& formatWord, qint64 frames, int mp4Lines) {
    const std::optional<RenderFormat> format = RenderFormatFor(formatWord);
    if (!format || frames <= 0)
        return 0;
    // A frame lasts 0.04 seconds, so 1500 frames count as one minute.
    return qint64(BytesPerSecond(p, *format, mp4Lines) * double(frames) * 0.04);
}

std::optional<DiscCapacity> DiscCapacityFor(const QString& formatWord) {
    const std::optional<RenderFormat> format = RenderFormatFor(formatWord);
    if (!format || format->preset < 0 || format->preset == kMclPresetMp4)
        return std::nullopt;
    const Project none;
    DiscCapacity c;
    if (format->preset == kMclPresetDvd) {
        c.disc = QStringLiteral("DVD 光盘(单面单层 4.7 GB)");
        c.bytes = 4'700'372'992;
    } else {
        c.disc = QStringLiteral("%1 光盘(80 分钟的 CD-R)").arg(formatWord);
        c.bytes = 360'000LL * 2324; // its sectors of 2324 bytes
    }
    // For VCD the sector size cancels out: 360000 sectors at 75 a second are 4800 seconds, the
    // disc's 80 minutes. A DVD comes to 5717 seconds.
    c.seconds = qint64(double(c.bytes) / BytesPerSecond(none, *format, 0));
    return c;
}

QString DiscLengthWarning(const QString& formatWord, qint64 frames) {
    const std::optional<DiscCapacity> capacity = DiscCapacityFor(formatWord);
    // Part of a second is dropped, so a VCD album warns from 4801 full seconds on.
    const qint64 seconds = frames * 40 / 1000;
    if (!capacity || seconds <= capacity->seconds)
        return {};
    // The album's minutes are rounded up and the disc's down, so 4801 seconds on a VCD reads as 81
    // against 80, not as two equal numbers.
    return QStringLiteral(
               "相册长约 %1 分钟,一张 %2只能放下约 %3 分钟的 %4 相册,做好的文件刻录不到一张光盘上。"
               "\n仍要制作吗?")
        .arg((seconds + 59) / 60)
        .arg(capacity->disc)
        .arg(capacity->seconds / 60)
        .arg(formatWord);
}

QString FreeSpaceWarning(const QString& outputPath, qint64 estimatedBytes) {
    const QStorageInfo storage(QFileInfo(outputPath).absolutePath());
    if (!storage.isValid() || !storage.isReady() || estimatedBytes <= 0)
        return {};
    const qint64 available = storage.bytesAvailable();
    // A negative figure means the free space is unknown, and that gives no warning.
    if (available < 0 || available >= estimatedBytes)
        return {};
    return QStringLiteral("保存相册的磁盘只剩约 %1 MB,相册估计要用约 %2 MB,磁盘可能会写满,相册可能做不完。"
                          "\n仍要制作吗?")
        .arg(Megabytes(available), Megabytes(estimatedBytes));
}

} // namespace lumivex
