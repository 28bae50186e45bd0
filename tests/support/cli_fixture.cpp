#include "support/cli_fixture.h"

#include "base/failure.h"

namespace chanbox::testing {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

int CliFixture::ChanboxOn(SerialPort& line, const std::vector<std::string>& arguments) {
  return ChanboxAs(kIcR7000, line, arguments);
}

int CliFixture::ChanboxAs(const ReceiverDescription& model, SerialPort& line,
                          const std::vector<std::string>& arguments) {
  out.str("");
  err.str("");
  // Every model but the default is asked for as a user asks for it.
  std::vector<std::string> line_arguments = arguments;
  if (&model != &kIcR7000) {
    line_arguments.push_back("--model");
    line_arguments.push_back(std::string(model.name));
  }
  CliParse parse = ParseCliArguments(line_arguments);
  if (!parse.request) {
    err << parse.error;
    return kCliUsageError;
  }
  auto confirm = [this](const std::string& question, std::string& why) -> std::optional<bool> {
    questions.push_back(question);
    if (!answer) why = "no terminal";
    return answer;
  };
  CliContext context{files, line, commands, clock, out, err, err_is_terminal, confirm, ports};
  context.user_settings_path = user_settings_path;
  context.start_simulator = start_simulator;
  context.trace = trace;
  context.progress_columns = progress_columns;
  return RunCliRequest(*parse.request, context);
}

std::vector<int> CliFixture::SelectedMemories() const {
  std::vector<int> memories;
  for (const Bytes& frame : receiver.frames_received) {
    if (frame.size() == 7 && frame[4] == 0x08) {
      memories.push_back((frame[5] >> 4) * 10 + (frame[5] & 0x0F));
    }
  }
  return memories;
}

Channel MakeChannel(Frequency frequency, ModeCode mode, std::string_view comment) {
  return Channel{frequency, mode, FitComment(comment)};
}

}  // namespace chanbox::testing
