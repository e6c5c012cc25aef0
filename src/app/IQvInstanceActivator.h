// What the running instance does when a second start asks for it.
#pragma once

class IQvInstanceActivator {
public:
    virtual ~IQvInstanceActivator() = default;
    // Restores the main window when minimised and raises its last active window.
    virtual void ActivateInstance() = 0;
};
