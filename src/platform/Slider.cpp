/*
 * Maps a range of doubles onto QSlider's whole steps, ten fine steps per key increment. The base
 * class's value signal converts its step back into value_ and emits Moved. SetDoubleValue
 * positions the knob with signals blocked, so only moves the user makes are reported.
 */
#include "platform/Slider.h"

#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace Vellumory::Platform {

namespace {

constexpr int kFineStepsPerIncrement = 10;

} // namespace

Slider::Slider(double minValue, double maxValue, double keyIncrement, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), min_(minValue), max_(maxValue), value_(minValue),
      steps_(std::max(
          1, int(std::lround((maxValue - minValue) / keyIncrement * kFineStepsPerIncrement))))
{
    setRange(0, steps_);
    setSingleStep(kFineStepsPerIncrement);
    setPageStep(kFineStepsPerIncrement * 10);
    setTracking(true);
    connect(this, &QSlider::valueChanged, this, [this](int step) {
        value_ = ValueAt(step);
        Q_EMIT Moved();
    });
}

double Slider::ValueAt(int step) const
{
    // The last step gives max_ itself rather than a rounded product.
    if (step >= steps_)
        return max_;
    return min_ + (max_ - min_) * step / steps_;
}

void Slider::SetDoubleValue(double value)
{
    value_ = std::clamp(value, min_, max_);
    const QSignalBlocker blocker(this);
    setValue(int(std::lround((value_ - min_) / (max_ - min_) * steps_)));
}

} // namespace Vellumory::Platform
