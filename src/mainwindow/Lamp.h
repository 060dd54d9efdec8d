#pragma once
#include <QWidget>
#include <QtGlobal>

// A filled circle, the status lamps of the main window. Its fill colour is a Windows colour value
// (&HBBGGRR: blue in the high byte, red in the low byte), as the lamps' users give it.
class Lamp : public QWidget
{
    Q_OBJECT
public:
    explicit Lamp(quint32 fillColor, QWidget *parent = nullptr);

    quint32 FillColor() const { return m_fillColor; }
    void setFillColor(quint32 bgr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    quint32 m_fillColor;
};

// The two colours between which Timer1 switches the alive lamp shpeKontroll.
namespace AliveLamp {
inline constexpr quint32 Off = 0xC0FFC0;
inline constexpr quint32 On = 0x00FF00;
} // namespace AliveLamp

// Windows colour value (&HBBGGRR) as a QColor.
QColor FromWindowsColor(quint32 bgr);
