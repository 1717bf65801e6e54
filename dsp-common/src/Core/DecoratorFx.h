#pragma once

#include "Core/IFxCommon.h"
#include "Core/LightParameters.h"
#include "Core/PreparesBinaryData.h"
#include "Core/PreparesForBlocks.h"
#include "Core/PreparesParameters.h"

namespace DSPLib
{
// Changes the face of another effect: forwards every operation to the wrapped
// one, the preparations too (each reaches the wrapped effect when it takes
// it). A subclass overrides what it changes (for instance index remapping,
// in prepareParameter and isLightParameter as in setParameter).
class DecoratorFx : public IFxCommon,
                    public PreparesForBlocks,
                    public PreparesParameters,
                    public PreparesBinaryData,
                    public LightParameters
{
public:
    DecoratorFx(IFxCommon* wrapped, bool ownsWrapped) : fx(wrapped), ownsFx(ownsWrapped) {}
    ~DecoratorFx() override
    {
        if (ownsFx)
            delete fx;
    }
    DecoratorFx(const DecoratorFx&) = delete;
    DecoratorFx& operator=(const DecoratorFx&) = delete;

    void setParameter(int index, float value) override { fx->setParameter(index, value); }
    float getParameter(int index) override { return fx->getParameter(index); }
    std::wstring getParameterText(int index) override { return fx->getParameterText(index); }
    std::wstring getParameterText(int index, float value) override { return fx->getParameterText(index, value); }
    int getNumParameters() override { return fx->getNumParameters(); }
    void reset() override { fx->reset(); }
    std::wstring getParameterName(int index) override { return fx->getParameterName(index); }
    void fxOnSampleRateChanged() override { fx->fxOnSampleRateChanged(); }
    void setSampleRate(float rate) override { fx->setSampleRate(rate); }
    TypeAndValueList getParameterTypeAndValueList(int) override { return {0, {0.0f, 1.0f}}; }
    void process(const ProcessParam& param) override { fx->process(param); }
    void powerOn(bool on) override { fx->powerOn(on); }
    float bpm() override { return fx->bpm(); }
    void setBpm(float tempo) override { fx->setBpm(tempo); }
    void prepareForBlocks(int longestBlock) override { prepareForBlocksOf(*fx, longestBlock); }
    void prepareParameter(int index, float value) override { prepareParameterOf(*fx, index, value); }
    bool isLightParameter(int index) override { return isLightParameterOf(*fx, index); }
    void prepareBinaryData(int dataId, const void* data, int size) override
    {
        prepareBinaryDataOf(*fx, dataId, data, size);
    }
    void capability(FxCapability& cap) override { fx->capability(cap); }
    bool getRealtimeData(int id, void* buffer, int size) override { return fx->getRealtimeData(id, buffer, size); }
    int realtimeDataSize(int id) override { return fx->realtimeDataSize(id); }
    bool getBinaryData(int id, void* buffer, int size) override { return fx->getBinaryData(id, buffer, size); }
    int getBinaryDataSize(int id) override { return fx->getBinaryDataSize(id); }
    bool setBinaryData(int id, void* data, int size) override { return fx->setBinaryData(id, data, size); }

    // The effect whose signal process() runs. A decorator that changes only
    // the face answers the wrapped one, so a caller may drive that effect's
    // signal directly (two channels together, for one); a subclass that
    // changes process() must answer itself.
    virtual IFxCommon* signalEffect() { return fx; }

protected:
    IFxCommon* wrapped() const { return fx; }

private:
    IFxCommon* fx;
    bool ownsFx;
};
} // namespace DSPLib
