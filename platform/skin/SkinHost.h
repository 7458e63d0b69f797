#pragma once

#include <QWidget>

class QEvent;

// The window object behind a native top-level window: what its host hands on.
class SkinHostOwner
{
public:
    // Every event of the native window; returns whether it was handled.
    virtual bool HandleMessage(QEvent* event) = 0;
    // A key press or mouse move inside one of the window's child controls.
    virtual void ForwardChildInput(QEvent* event) = 0;
    // The native window is being destroyed.
    virtual void OnHostDestroyed() = 0;

protected:
    ~SkinHostOwner() = default;
};

// The native top-level window of a skinned window. Every event it gets goes to its owner's
// HandleMessage, which does the standard handling first (BaseEvent) and its own after it. Key
// presses and mouse moves inside its child controls, the web view's among them, reach the window
// object too, as they would reach a windowless-control window.
class SkinHost final : public QWidget
{
    Q_OBJECT

public:
    SkinHost(SkinHostOwner* window, QWidget* parent, Qt::WindowFlags flags);
    ~SkinHost() override;

    // The window object goes away before its native window: no event may reach it after this.
    void Detach();

    bool BaseEvent(QEvent* event) { return QWidget::event(event); }

    // A hidden window lets go of its native window and its pixels; showing it makes them anew.
    void ReleaseNativeWindow();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SkinHostOwner* m_window;
};
