/*
 * Shows the built-in Chinese description of the program in one read-only memo that nearly fills a
 * secondary window. The text comes from a static method, so it can be read without creating a
 * window.
 */
#include "app/intro_window.h"

#include "uikit/skin.h"

#include <QPlainTextEdit>

namespace lumivex {

TForm17::TForm17(ShellContext& context, QWidget* parent)
    : SecondaryWindow(context, QStringLiteral("软件简介"), QSize(620, 690), parent) {
    suiMemo1 = new QPlainTextEdit(this);
    suiMemo1->setObjectName(QStringLiteral("suiMemo1"));
    suiMemo1->setReadOnly(true);
    // With the 620 x 690 size given to the base class, this leaves 16 pixels at the left and right
    // (16 + 588 + 16 = 620), 50 above and 18 below (50 + 622 + 18 = 690).
    suiMemo1->setGeometry(16, 50, 588, 622);
    suiMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    suiMemo1->setFont(skin::UiFont(14));
    suiMemo1->setStyleSheet(QStringLiteral("QPlainTextEdit { color: #ffd54a; background: #0f1218; "
                                           "border: 1px solid #2e3645; border-radius: 6px; padding: 8px; }"));
    suiMemo1->setPlainText(IntroText());
}

// The adjacent literals join into one string, so a line ends only where \n is written. The memo
// wraps longer paragraphs to its width.
QString TForm17::IntroText() {
    return QStringLiteral(
        "《Lumivex》电子相册制作软件\n"
        "\n"
        "Lumivex 把您的照片、歌曲和歌词做成一部有动画、有音乐、有字幕的电子相册，"
        "可以在电脑上播放，也可以刻录成光盘在电视上观看。\n"
        "\n"
        "一、导入模板\n"
        "相册模板是一段设计好的动画，里面有若干个照片位置。点击“导入模板”，"
        "可以一次选择多个模板文件（*.mpg）。每个模板的名称、时长和所需的照片数显示在左侧的模板列表中。\n"
        "\n"
        "二、导入照片\n"
        "支持 JPG 和 PNG 照片，可以一次导入多张。软件会为每张照片生成缩略图，显示在窗口下方的照片条中，"
        "并自动把照片分配到模板的照片位置，按位置的大小进行剪裁。\n"
        "\n"
        "三、导入音乐\n"
        "支持 MP3 歌曲，可以一次导入多首，可以试听，并选择相册要使用的歌曲。\n"
        "\n"
        "四、导入歌词\n"
        "支持 LRC 歌词文件。歌词与歌曲配对后，会随着音乐逐句显示在相册画面上；"
        "歌词的位置、大小和颜色都可以调整。\n"
        "\n"
        "五、预览相册\n"
        "点击播放按钮，在主窗口中预览带有照片、音乐和歌词的完整相册；点击停止按钮结束预览。\n"
        "\n"
        "六、系统设置\n"
        "“同步效果”和“画面质量”打开系统设置：相册长度可以按模版长度或歌曲长度计算；"
        "画面质量分为低质量和高质量；电视制式可选 PAL 或 NTSC。\n"
        "\n"
        "七、制作相册\n"
        "支持输出 AVI、VCD、SVCD、DVD 和 MP4 五种格式。VCD、SVCD 和 DVD 文件符合光盘标准，"
        "可以直接用刻录软件刻成光盘；MP4 适合在电脑、手机和网络上播放。\n"
        "\n"
        "所有操作都在内存中进行，退出软件时不保存任何内容。\n"
        "\n"
        "祝您使用愉快！");
}

} // namespace lumivex
