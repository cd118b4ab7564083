#pragma once

// Helpers of the conversion layer tests: pictures, tones made by the ffmpeg program, a
// conversion driver that records its callbacks, and ffprobe / tool runners.

#include "platform/mcl.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumivex::test {

struct ToolResult {
    int exitCode = -1;
    QString output; // stdout and stderr
};

inline ToolResult RunTool(const QString& program, const QStringList& args, const QStringList& extraEnv = {}) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!extraEnv.isEmpty()) {
        QStringList env = QProcess::systemEnvironment();
        env << extraEnv;
        p.setEnvironment(env);
    }
    p.start(program, args);
    ToolResult r;
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

// A stereo sine tone (mp3 or wav by the extension).
inline bool MakeTone(const QString& path, double seconds, int rate, int frequency = 440) {
    return RunTool(
               "ffmpeg",
               {"-v", "error", "-y", "-f", "lavfi", "-i",
                QString("sine=frequency=%1:sample_rate=%2:duration=%3").arg(frequency).arg(rate).arg(seconds),
                "-ac", "2", path})
               .exitCode == 0;
}

// A picture with a frame number drawn on it, so consecutive pictures differ.
inline QImage NumberedPicture(int width, int height, int n) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((n * 37) % 360, 200, 220));
    QPainter p(&img);
    p.fillRect(width / 8 + (n * 7) % (width / 2), height / 4, width / 4, height / 2, Qt::white);
    return img;
}

struct ProbeInfo {
    QJsonObject video, audio, format;
    bool hasVideo() const { return !video.isEmpty(); }
    bool hasAudio() const { return !audio.isEmpty(); }
    double duration() const { return format.value("duration").toString().toDouble(); }
};

inline ProbeInfo Probe(const QString& path) {
    ToolResult r = RunTool("ffprobe", {"-v", "error", "-show_streams", "-show_format", "-of", "json", path});
    ProbeInfo info;
    const QJsonObject root = QJsonDocument::fromJson(r.output.toUtf8()).object();
    for (const QJsonValue& s : root.value("streams").toArray()) {
        const QJsonObject o = s.toObject();
        if (o.value("codec_type") == "video")
            info.video = o;
        else if (o.value("codec_type") == "audio")
            info.audio = o;
    }
    info.format = root.value("format").toObject();
    return info;
}

// Frames a decoder finds in the video stream.
inline int CountFrames(const QString& path) {
    ToolResult r = RunTool("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                       "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", path});
    // First line, first field: the stream's count (later lines are other sections).
    return r.output.trimmed().section('\n', 0, 0).section(',', 0, 0).toInt();
}

// Length of a stream ("v" or "a") as decoded: from its first frame's start to its last frame's end.
// (The container duration of a short MPEG program stream is only an estimate.)
inline double DecodedDuration(const QString& path, const char* stream) {
    ToolResult r =
        RunTool("ffprobe", {"-v", "error", "-select_streams", QString(stream) + ":0", "-show_entries",
                            "frame=best_effort_timestamp_time,pkt_duration_time", "-of", "csv=p=0", path});
    std::vector<double> starts, lengths;
    for (const QString& line : r.output.split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(',');
        if (f.size() >= 2) {
            bool known = false;
            const double t = f[0].toDouble(&known);
            starts.push_back(known ? t : -1);   // "N/A": the last frames of a stream may carry no time
            lengths.push_back(f[1].toDouble()); // 0 when the stream does not say
        }
    }
    if (starts.empty())
        return 0.0;
    double spacing = 0;
    for (std::size_t i = 1; i < starts.size(); ++i)
        if (double d = starts[i] - starts[i - 1];
            starts[i - 1] >= 0 && d > 0 && (spacing == 0 || d < spacing))
            spacing = d;
    for (std::size_t i = 1; i < starts.size(); ++i)
        if (starts[i] < 0)
            starts[i] = starts[i - 1] + spacing;
    double end = 0;
    for (std::size_t i = 0; i < starts.size(); ++i)
        end = std::max(end, starts[i] + (lengths[i] > 0 ? lengths[i] : spacing));
    return end - starts.front();
}

// Errors a full decode reports ("" for a clean file).
inline QString DecodeErrors(const QString& path) {
    ToolResult r = RunTool("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"});
    return r.exitCode == 0 ? r.output.trimmed() : "exit " + QString::number(r.exitCode) + ": " + r.output;
}

// One conversion with recorded callbacks.
struct ConvertJob {
    std::vector<std::string> pictures; // one entry per frame
    std::vector<QImage> inMemory;      // when set, entries are answered with these pictures instead
    std::map<int, std::shared_future<QImage>> pending; // entries answered with a picture being drawn
    std::vector<std::string> songs;
    std::optional<std::pair<int, int>> preset; // (preset, standard)
    int lines = 0;                             // MP4 lines
    std::string output;
    bool keepDuration = true;
    int abortAfter = -1;              // MclAbort inside the video function of this entry
    int errorAnswer = kMclAnswerSkip; // what the error callback stores
    std::function<void(const QImage&, int)> onFrame;
};

struct ConvertRecord {
    int result = -1;
    int error = 0;
    std::string errorText;
    std::vector<std::string> events; // "vs k", "vf k", "as k", "af k", "p s", "e code"
    std::vector<int> statuses;
    std::vector<int> errors;
    std::int64_t frameCount = 0, sampleCount = 0;
};

inline ConvertRecord Convert(const ConvertJob& job) {
    ConvertRecord rec;
    const MclHandlePtr handle(MclCreate());
    const MclListPtr videoList(MclListCreate()), audioList(MclListCreate());
    const MclHandle h = handle.get();
    const MclList video = videoList.get(), audio = audioList.get();
    MclAssignVideoSource(h, [&](MclSource* s, int i) {
        rec.events.push_back("vs " + std::to_string(i));
        std::string name;
        if (!MclListGetName(video, i, name))
            MclSourceFinished(s);
        else if (const auto it = job.pending.find(i); it != job.pending.end())
            MclSourceSetPendingPicture(s, it->second);
        else if (!job.inMemory.empty())
            MclSourceSetPicture(s, job.inMemory[std::size_t(i) % job.inMemory.size()]);
        else
            MclSourceSetFile(s, name);
    });
    MclAssignVideoFunc(h, [&](MclHandle hh, const QImage& picture, int frame) {
        rec.events.push_back("vf " + std::to_string(frame));
        if (job.onFrame)
            job.onFrame(picture, frame);
        if (frame == job.abortAfter)
            MclAbort(hh);
    });
    MclAssignAudioSource(h, [&](MclSource* s, int i) {
        rec.events.push_back("as " + std::to_string(i));
        std::string name;
        if (MclListGetName(audio, i, name))
            MclSourceSetFile(s, name);
        else
            MclSourceFinished(s);
    });
    MclAssignAudioFunc(
        h, [&](MclHandle, int song, std::int64_t) { rec.events.push_back("af " + std::to_string(song)); });
    MclAssignProgress(
        h, [&](MclHandle, int status, std::int64_t, std::int64_t) { rec.statuses.push_back(status); });
    MclAssignError(h, [&](MclHandle, int code, int* answer) {
        rec.errors.push_back(code);
        *answer = job.errorAnswer;
    });
    for (const std::string& p : job.pictures)
        MclListAdd(video, p);
    for (const std::string& s : job.songs)
        MclListAdd(audio, s);
    rec.frameCount = MclListGetFrameCount(video);
    rec.sampleCount = MclListGetSampleCount(audio);
    if (job.preset)
        MclSetFormatPreset(h, job.preset->first, job.preset->second, job.lines);
    MclVideoSetKeepDuration(h, job.keepDuration);
    MclVideoSetFileName(h, job.output);
    MclAudioSetFileName(h, job.output);
    rec.result = MclConvert(h);
    rec.error = MclGetError(h);
    rec.errorText = MclGetErrorStr(h);
    return rec;
}

} // namespace lumivex::test
