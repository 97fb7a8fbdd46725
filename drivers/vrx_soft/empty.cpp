// Placeholder so the driver target exists before the driver is written.
