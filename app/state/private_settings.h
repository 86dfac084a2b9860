#pragma once

// The settings store holds drafts, statuses, preferences and sync cursors:
// the operator's alone. Called once at start, before anything is written;
// the store rewrites its file in place of the old one and keeps that
// file's access. Returns whether the store's file is private (false where
// the platform keeps it per user itself, or it could not be made so).
bool keep_settings_private();
