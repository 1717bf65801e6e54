/*
 * Starts from the desktop services, replaces the key forwarding and webview creation, and hands a
 * fresh set to each editor the factory makes.
 */
#include "App/EditorFactory.h"

#include "App/KeyForwarding.h"
#include "Editor/VlmAudioEditor.h"
#include "Webview/IWebview.h"

namespace vlm::app
{
EditorServices applicationEditorServices(const juce::PropertySet* settings)
{
    EditorServices services = EditorServices::desktop();
    services.forwardKeycode = &forwardJSKeycodeToMainWindow;
    if (settings != nullptr)
        services.updateSource.documentUrl = settings->getValue(kUpdateDocumentUrlKey).toStdString();
    // The page's view: the web host program beside the executable.
    services.makeWebview = [] { return IWebview::newInstance(); };
    return services;
}

ProcessorEditorFactory applicationEditorFactory(const juce::PropertySet* settings)
{
    // Captures the bare pointer and reads the settings at each editor's creation, so they must
    // outlive the factory.
    return [settings](VlmAudioProcessor& processor) -> std::unique_ptr<IProcessorEditor> {
        return std::make_unique<VlmAudioEditor>(processor, applicationEditorServices(settings));
    };
}
} // namespace vlm::app
