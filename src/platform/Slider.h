#pragma once

// A horizontal slider over a range of real numbers, as the look panels use it: the value is a
// double between a minimum and a maximum, kept exactly as set until the user moves the knob.
// QSlider counts whole steps only, so the knob runs over fine steps that this maps to values.
// It reports every move the user makes, each step of a drag included, and nothing it is told.

#include <QSlider>

namespace Vellumory::Platform {

class Slider : public QSlider
{
    Q_OBJECT
public:
    // An arrow key moves the knob by keyIncrement; a drag moves it in tenths of that.
    Slider(double minValue, double maxValue, double keyIncrement, QWidget* parent = nullptr);

    double DoubleValue() const { return value_; }
    // Clamped to the range.
    void SetDoubleValue(double value);

Q_SIGNALS:
    // The user moved the knob to DoubleValue().
    void Moved();

private:
    double ValueAt(int step) const;

    double min_;
    double max_;
    double value_;
    int steps_;
};

} // namespace Vellumory::Platform
