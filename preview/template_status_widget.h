#pragma once

#include <QWidget>

class QLabel;

namespace lumivex {

struct TemplateStatus;

// The template status panel Panel7: pairs of a fixed label and a value label, yellow on dark.
class TemplateStatusPanel : public QWidget {
    Q_OBJECT
  public:
    explicit TemplateStatusPanel(QWidget* parent = nullptr);

    void showStatus(const TemplateStatus& status);
    // The values the panel starts with (shown again when the last template is gone).
    void showInitialValues();

    // Value label names with their fixed labels, top to bottom.
    struct Row {
        const char* value;
        const char* caption;
        const char* initial;
    };
    static const Row (&Rows())[9];

  private:
    QLabel* value(const char* name) const;
};

} // namespace lumivex
