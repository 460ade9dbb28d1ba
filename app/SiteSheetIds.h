// Control ids of the restriction-enzyme and transcription-factor sheets.
#pragma once

enum SiteSheetControlId : int {
    // "Select enzymes" and "Add Enzyme"
    IDC_ENZYME_ADD = 2006,
    IDC_ENZYME_LOWER_CUT = 2007,
    IDC_ENZYME_NAME = 2008,
    IDC_ENZYME_SITE = 2009,
    IDC_ENZYME_UPPER_CUT = 2010,
    IDC_ENZYME_BROWSE = 2028,
    IDC_ENZYME_LIST = 2066,
    IDC_ENZYME_REMOVE = 2150,
    IDC_ENZYME_SAVE_AS = 2172,
    IDC_ENZYME_FILES = 2192,
    // Factor pages
    IDC_FACTOR_FILTER = 2098,
    IDC_FACTOR_LIST = 2069,
    IDC_FACTOR_SEQUENCES = 2178,
    IDC_FACTOR_SELECT_ALL = 2200,
    // "Display format" (the boxes stand in another order on the page than the bytes in the record)
    IDC_FORMAT_ALL = 2198,
    IDC_FORMAT_GRAPHIC_MAP = 2199,
    IDC_FORMAT_SEQUENCE_LIST = 2202,
    IDC_FORMAT_TABLE = 2203,
    // "Options"
    IDC_FACTOR_SHOW_UNIQUE = 2204,
    IDC_FACTOR_SHOW_BOTH = 2205,
    IDC_FACTOR_SHOW_SELECTED = 2201,
};
