#pragma once

class Vehicle;

// The one place a driver figure is seated in a car that an AI drives: a humanoid sitting
// at the car's seat, kept in `DriverMan`. A car that already has its figure keeps it.
void seatDriverFigure(Vehicle& car);
