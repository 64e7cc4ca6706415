// A folder of the circle table; the circles are in the table alone.
