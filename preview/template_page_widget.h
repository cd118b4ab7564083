#pragma once

#include "preview/template_pages.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lumivex {

// The template page panel Panel6: ten positions in five rows of two, each a thumbnail frame
// (TiffProcessorN) with its placeholder picture (ImageN), a dotted selection frame (ShapeN) and a
// read-only number field (suiEditN), and under them the buttons "上页", "下页", "删除", "全删".
class TemplatePagePanel : public QWidget {
    Q_OBJECT
  public:
    explicit TemplatePagePanel(QWidget* parent = nullptr);

    // Shows what the page holds.
    void showPage(const TemplatePage& page);
    // Frames position `slot` (1 … 10) and no other; any other value frames none.
    void showSelectionFrame(int slot);
    bool selectionFrameVisible() const;

    // Component names of position k (1 … 10), in position order.
    struct PositionNames {
        const char* frame;
        const char* picture;
        const char* shape;
        const char* edit;
    };
    static const std::array<PositionNames, kPagePositions>& Names();

  Q_SIGNALS:
    void thumbnailClicked(int position);
    void thumbnailDoubleClicked(int position);
    void previousPage();
    void nextPage();
    void removeSelected();
    void removeAll();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Position {
        QFrame* frame;
        QLabel* picture;
        QFrame* shape;
        QLineEdit* edit;
    };
    std::array<Position, kPagePositions> positions_{};
    // The first picture of a template's preview clip, or its numbered placeholder.
    QPixmap Thumbnail(const PagePosition& p);
    QHash<QString, QPixmap> thumbnails_; // by package and modification time
};

} // namespace lumivex
