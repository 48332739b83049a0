// Test harness.
