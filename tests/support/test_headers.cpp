// The test programs' precompiled headers are built with this file; it adds
// nothing of its own.
