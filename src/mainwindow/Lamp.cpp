/*
 * Draws a 16×16 status lamp as an antialiased circle with a one-pixel black outline, filled with a
 * colour given as a Windows BGR value.
 */
#include "mainwindow/Lamp.h"

#include <QPainter>

QColor FromWindowsColor(quint32 bgr)
{
    // For example 0xC0FFC0 gives red 0xC0, green 0xFF, blue 0xC0, and 0x0000FF gives pure red.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

Lamp::Lamp(quint32 fillColor, QWidget *parent) : QWidget(parent), m_fillColor(fillColor)
{
    setFixedSize(16, 16);
}

void Lamp::setFillColor(quint32 bgr)
{
    // Repeated calls with the same colour cause no repaint.
    if (m_fillColor == bgr)
        return;
    m_fillColor = bgr;
    update();
}

void Lamp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(FromWindowsColor(m_fillColor));
    // Inset by one pixel so the outline is not clipped at the widget's edge.
    painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
}
