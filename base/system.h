// The calls the rest of the program makes of the operating system, written
// once for each: base/posix/ and base/windows/, one of the two chosen when
// the program is built. Paths are UTF-8 on every system (converted where
// the system wants UTF-16), and every file is opened as bytes, never as
// text with its line ends turned.
#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

// What a path names, through links. sys_stat fills in what it finds, or
// returns false with errno set (ENOENT for nothing there).
enum sys_kind { sys_plain, sys_folder, sys_other };
struct sys_file {
    sys_kind kind;
    uint64_t device, inode;  // one file however its path is spelt
};
bool sys_stat(const char* path, sys_file* out);

// fopen with a binary mode ("rb", "wb", "ab"), the path in UTF-8.
FILE* sys_fopen(const char* path, const char* mode);
// Opens a plain file for binary reading without waiting on a pipe's writer;
// null with errno set (EISDIR, EINVAL for a pipe or a device) otherwise.
FILE* sys_open_plain(const char* path);
// Creates path, which must not exist yet (EEXIST), for binary writing, with
// the permissions of the file like when like is not null.
FILE* sys_create(const char* path, const char* like);
// The same for a file written by descriptor, unbuffered, each write going
// to the file at once: -1 with errno when it cannot be made.
int sys_create_fd(const char* path, unsigned mode);
// write(2): the bytes written, or -1 with errno.
long long sys_write(int fd, const void* data, size_t size);
int sys_truncate(int fd, int64_t size);
int sys_close(int fd);
// Whether an existing file may be written.
bool sys_writable(const char* path);
// Renames from over to, replacing a file that has that name.
int sys_replace(const char* from, const char* to);
// Gives from the name to only while no file has it: 0, or -1 with errno
// (EEXIST when it is taken). from may be left behind (as a second name).
int sys_place(const char* from, const char* to);
int sys_remove(const char* path);
// Makes one folder (mode where the system has permissions).
int sys_mkdir(const char* path, unsigned mode);
// The file writing path replaces: path, or where its links lead.
std::string sys_write_target(const char* path);
// The folder the program's executable is in, with '/' between its names;
// "" when the system does not say.
std::string sys_exe_folder();
// The current folder.
std::string sys_current_folder();

// A file of the given bytes for this process alone, as a path the
// program's readers open like any other (its handle in *handle, -1 for
// none): in memory where the system can, else a temporary file. "" when it
// cannot be made. sys_scratch_close lets it go.
std::string sys_scratch(const void* bytes, size_t size, int* handle);
void sys_scratch_close(int handle, const std::string& path);

// Whether path starts from a root: "/x" here, "C:\x" or "\\server\x" there.
bool sys_absolute(const char* path);
// A variable's value as an absolute folder, with '/' between its names as
// the rest of the program joins them; "" when it is unset or relative.
std::string sys_absolute_folder(const char* value);
// How many characters of path name its root ("/", "C:/"): 0 when relative.
size_t sys_root_length(const std::string& path);

// Streams read a byte at a time, locked once around a whole picture.
void sys_lock(FILE* fp);
void sys_unlock(FILE* fp);
int sys_getc(FILE* fp);

// The monotonic clock in ns, and a sleep (never a spin) until a time on it.
int64_t sys_now();
void sys_sleep_until(int64_t due);

// The program's start, first thing in main: its arguments in UTF-8
// whatever the system's code page, standard output giving the bytes
// written (no line ends turned), and a window program's messages on the
// console it was started from, if any.
void sys_start(int* argc, char*** argv);
// Standard output turned to the system's own line ends, for text only a
// person reads (--help).
void sys_person_reads_stdout();

// The broken-down UTC time of t; false when the system cannot say.
bool sys_utc(std::time_t t, std::tm* out);
int sys_process_id();
// Processors online, at least 1.
int sys_cpus();
// Standard error sent nowhere for a while (libraries that print lines of
// their own): sys_quiet_stderr returns what sys_restore_stderr needs, -1
// when it could not.
int sys_quiet_stderr();
void sys_restore_stderr(int saved);
// Whether standard error is a terminal a person watches.
bool sys_stderr_terminal();
