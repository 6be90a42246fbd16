#include "driver/messages.h"

#include "convert/texts.h"
#include "platform/console.h"

void print_banner() { console_text("Quorlin - cheat file converter   v0.21 (WIN32) 2002.12.01.\n"); }

void print_usage() { console_text(text(TextId::kUsage)); }

void print_file_not_found() { console_text(text(TextId::kFileNotFound)); }

void print_classification_error(std::string_view argument) {
  console_text(text(TextId::kClassificationErrorHead));
  console_name(argument);
  console_text(text(TextId::kClassificationErrorTail));
}

void print_listing_too_large() { console_text(text(TextId::kListingTooLarge)); }

void print_press_any_key() { console_text(text(TextId::kPressAnyKey)); }
