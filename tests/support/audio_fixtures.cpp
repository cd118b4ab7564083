/*
 * Makes MP3 test files with the ffmpeg program and measures them with ffprobe. Every call to
 * either program goes through one helper, which waits for the program, throws std::runtime_error
 * with its standard error when it fails, and otherwise hands back its standard output. The callers
 * therefore only parse text and have no exit codes to look at. One probe adds up the samples that
 * were really decoded, the other takes the duration given for the container, so the two can
 * disagree for the same file.
 */
#include "support/audio_fixtures.h"

#include <QProcess>
#include <stdexcept>

namespace lumivex::test {
namespace {

QByteArray Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Waits at most five minutes. A program that cannot be started also makes waitForFinished
    // return false, so it ends in the same exception.
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((program + QLatin1Char(' ') + args.join(QLatin1Char(' '))).toStdString() +
                                 " failed: " + p.readAllStandardError().toStdString());
    return p.readAllStandardOutput();
}

} // namespace

void MakeMp3(const QString& path, qint64 samples, const QStringList& extra, const QString& source) {
    QStringList args{QStringLiteral("-v"),
                     QStringLiteral("error"),
                     QStringLiteral("-y"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     source,
                     QStringLiteral("-af"),
                     QStringLiteral("atrim=end_sample=%1").arg(samples),
                     QStringLiteral("-ac"),
                     QStringLiteral("1"),
                     QStringLiteral("-c:a"),
                     QStringLiteral("libmp3lame"),
                     QStringLiteral("-q:a"),
                     QStringLiteral("4")};
    // ffmpeg applies options to the output name that follows them, so the path has to stay last.
    args << extra << path;
    Run(QStringLiteral("ffmpeg"), args);
}

QString VaryingSource() {
    return QStringLiteral(
        "aevalsrc=exprs='0.4*sin(440*2*PI*t)+0.4*mod(floor(t)\\,2)*(random(0)-0.5)':s=44100");
}

std::optional<double> ProbeDecodedSeconds(const QString& path) {
    auto probe = [&](const QString& entries) {
        return Run(QStringLiteral("ffprobe"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                    QStringLiteral("a:0"), QStringLiteral("-show_entries"), entries, QStringLiteral("-of"),
                    QStringLiteral("csv=p=0"), path});
    };
    const int rate = probe(QStringLiteral("stream=sample_rate")).trimmed().toInt();
    qint64 samples = 0;
    for (const QByteArray& line : probe(QStringLiteral("frame=nb_samples")).split('\n'))
        samples += line.trimmed().toLongLong();
    // Text that is not a number converts to 0, so this also keeps the division below from dividing
    // by zero.
    if (rate <= 0)
        return std::nullopt;
    return double(samples) / rate;
}

std::optional<double> ProbeFormatSeconds(const QString& path) {
    const QByteArray out =
        Run(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    // Tells a real 0 from text that is no number, such as "N/A", which becomes nullopt.
    bool ok = false;
    const double s = out.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(s) : std::nullopt;
}

} // namespace lumivex::test
