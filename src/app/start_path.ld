/* The code the program runs from its start to the title screen, gathered at the front of its
   text, ahead of the code of the other screens, the save and the check. The kernel maps a file's
   cached pages around each fault in 64 KiB windows: start-up code spread over the whole text
   made every window of it resident, where code kept together leaves the rest unmapped. An object
   listed here whose code runs only later costs a little room; a start-up object left out brings
   a window of the rest in. The C runtime's start and the static constructors come first, as in
   the link's own order. */
SECTIONS
{
  .text.start_path :
  {
    *crt*.o(.text .text.*)
    *(.text.startup .text.startup.*)
    *main.cpp.o(.text .text.*)
    *libzib_app_lean.a:*(.text .text.*)
    *libzib_screens_lean.a:main_menu.cpp.o(.text .text.*)
    *libzib_term_lean.a:*(.text .text.*)
    *libzib_pc_lean.a:*(.text .text.*)
    *libzib_input_lean.a:key_decoder.cpp.o(.text .text.*)
    *libzib_input_lean.a:key_table.cpp.o(.text .text.*)
    *libzib_input_lean.a:pc_keys.cpp.o(.text .text.*)
    *libzib_input_lean.a:byte_characters.cpp.o(.text .text.*)
    *libzib_text_lean.a:*(.text .text.*)
    *libzib_files_lean.a:dos_text.cpp.o(.text .text.*)
  }
}
INSERT BEFORE .text;
