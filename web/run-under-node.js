// Started by node itself (node vektor.js), the script runs the program once,
// with the command line's arguments; loaded by a page or another script, it
// only defines createVektor.
if (typeof module === 'object' && typeof require === 'function' && require.main === module) createVektor();
