#pragma once

#include <QRadioButton>

// A radio button whose caption wraps onto further lines within the button's width, with the
// indicator centred beside the text block.
class TWrapRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit TWrapRadioButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QRect IndicatorRect() const;
    QRect TextRect() const;
};
