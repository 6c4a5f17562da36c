#pragma once

#include "QtTestApp.h"
#include "platform/CodePage.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/TempDir.h"

#include <string>

/// A memory stick in a temporary folder as drive P: (PSP marker folders and two folders A and B, A with
/// a folder SUB), a fixed drive C: over another temporary folder, and the UTF-8 code page.
class FakeStick {
public:
    FakeStick() : m_scope(m_volumes) {
        TestApplication();
        m_stick.MakeDir("PSP/GAME");
        m_stick.MakeDir("MP_ROOT/100MNV01");
        m_stick.MakeDir("A/SUB");
        m_stick.MakeDir("B");
        m_volumes.Add('C', platform::DRIVE_FIXED, m_system.Path().string());
        m_volumes.Add('P', platform::DRIVE_REMOVABLE, m_stick.Path().string());
    }

    const fakes::TempDir& Stick() const { return m_stick; }
    /// The folder behind C:.
    const fakes::TempDir& System() const { return m_system; }
    fakes::FakeVolumes& Volumes() { return m_volumes; }

private:
    platform::ScopedCodePage m_codePage{platform::kCodePageUtf8};
    fakes::TempDir m_stick;
    fakes::TempDir m_system;
    fakes::FakeVolumes m_volumes;
    platform::ScopedVolumeService m_scope;
};
