// The resource library VxLSConvertRes.dll: the plug-in's user-visible words, by message number.
#include "migrate/lsconvert/string_table.h"

// The message table is exported with C linkage and default visibility, so it can be found by its
// plain name "VxResourceStringTable". Each entry pairs a message number with a UTF-16 string. The
// list ends at the entry with number 0 and a null string, so a reader must stop there. Most texts
// start with "\n" so they begin on a fresh line. "%s" marks take their arguments in order; 1016
// takes three. The entries 1012 and 1014 are space-separated keyword lists.
extern "C" __attribute__((visibility("default"))) const VxResString VxResourceStringTable[] = {
    {1001, u"\nThe layer state converter needs host release 15.05 or later; it was not loaded.\n"},
    {1002, u"\nThis drawing holds no layer manager states; nothing was converted.\n"},
    {1003, u"\nThe current layer settings could not be saved; nothing was converted.\n"},
    {1004, u"A state of this name already exists. Overwrite it"},
    {1005,
     u"\nConversion cancelled at state \"%s\". States converted before it are kept; the layers are put back "
     u"as they were.\n"},
    {1006,
     u"\nConversion stopped: the existing state \"%s\" could not be removed. States converted before it "
     u"are kept; the layers are put back as they were.\n"},
    {1007,
     u"\nConversion stopped: the state \"%s\" could not be written. States converted before it are kept; "
     u"the layers are put back as they were.\n"},
    {1008,
     u"\nConversion stopped: the state \"%s\" could not be applied to the layers. States converted before "
     u"it are kept; the layers are put back as they were.\n"},
    {1009, u"Delete the source state now that it is converted"},
    {1010, u"\nDelete the %s layer states after converting them?"},
    {1011, u"\nOverwrite %s layer states that have the same name?"},
    {1012, u"Yes No Prompt"},
    {1013, u"\n[Yes/No/Prompt for each state] <Prompt>: "},
    {1014, u"Yes No All NOne"},
    {1015, u"\n[Yes/No/All/NOne] <Yes>: "},
    {1016, u"\n%s (%s state \"%s\")?"},
    {1017, u"\nThis drawing holds no named layer states; nothing was converted.\n"},
    {1018, u"\nConverting the drawing's named layer states into layer manager states."},
    {1019, u"\nConverting layer manager states into the drawing's named layer states."},
    {1020, u"CONVERTLS"},
    {1021, u"CONVERTLMAN"},
    {1022,
     u"\nConversion stopped: \"%s\" is not a valid layer state name. States converted before it are kept; "
     u"the layers are put back as they were.\n"},
    {1023, u"\nConverted layer manager state \"%s\"."},
    {1024, u"\nThe layer manager state \"%s\" could not be removed from the layers; they still hold it.\n"},
    {0, nullptr},
};
