// Anchor of the precompiled header shared by every target.
