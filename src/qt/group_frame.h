// A group frame as desktop dialogs draw it: a frame whose top line runs through the
// middle of the title, the title breaking the line near the left corner.
#pragma once
#include <QWidget>

class GroupFrame : public QWidget {
    Q_OBJECT
public:
    explicit GroupFrame(QWidget* parent = nullptr);
    void set_title(const QString& title);
    QString title() const { return title_; }
    // The width the frame needs to show its whole title.
    int title_width() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
};
