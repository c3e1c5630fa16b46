// The registrations of the command servers, by which CRoCommand::LaunchServer
// finds a server by its class name. All carry the server id 45000, which keeps
// servers out of the command history.
#pragma once

class CRoCommandRuntime;

// Appends the server registrations that the command manager does not hold yet,
// in their fixed order (the manager is created when it does not exist), bound
// to the manager library; the number appended. Called when the library loads.
int roAddCadServerRuntimes();
// The class names of the registration table, in order (18 names, then null).
const char* const* roCadServerClassNames();
