#pragma once

#include "engine/kernel/DSPKernel.h"
#include "engine/parameters/ParameterSmoother.h"

#include <atomic>

/** This product's engine. */
class TamrelKestroveDSPKernel : public FilterDSPKernel
{
public:
    TamrelKestroveDSPKernel();
    ~TamrelKestroveDSPKernel() override;

    void prepare() override;
    void process (std::uint64_t count, std::uint64_t startSample, int outputBus) override;
    void handleMidi (const std::uint8_t* data, int size, std::int64_t timeStamp) override;
    void setParameterImmediate (int id, float value) override;
    void beforeStateChange() override {}

    /** Per-parameter samples of the current render call. */
    ParameterBufferList* parameterBuffers;

    std::atomic<bool> triggerArmed { false };
    std::atomic<bool> midiEnabled { false };
    std::atomic<float> pendingVelocity { 0.0f };
};
