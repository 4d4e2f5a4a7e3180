/*
 * Throws one exception for each listed error type and checks that it can be caught as core::Error,
 * with message(), what() and core::exceptionMessage giving the same text. The first test is driven
 * by a table whose rows hold a throwing closure and the expected message. The other tests pin the
 * UTF-8 bytes of what(), the fallback texts for exceptions from outside the project, and the way a
 * silent abort is recognised.
 */
#include "globals/ErroRotina.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Types.h"
#include "platform/db/Errors.h"
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/formats/Numbers.h"
#include "platform/reports/Spreadsheet.h"
#include "platform/soap/SoapErrors.h"
#include "platform/xml/XmlErrors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace korva::globals;

using namespace korva;

namespace {

// The loop calls raise twice for each row, so the closure has to throw a fresh exception on every
// call.
struct ErrorCase
{
    const char *type;
    std::function<void()> raise;
    QString message; // as the user reads it
};

// The accented letters take two bytes each in UTF-8, so a conversion through a narrower encoding
// shows up as a mismatch in what().
const QString kText = QStringLiteral("Não foi possível gravar a operação: ação inválida");

TEST(Errors, EveryErrorTypeIsAProjectError)
{
    // Types that take a finished message must return it unchanged. Extra arguments such as the SQL
    // text or the line and column stay out of the message. Types that build their own sentence
    // have it spelled out: EListError(3) gives "List index out of bounds (3)".
    const ErrorCase cases[] = {
        {"core::Exception", [] { throw core::Exception(kText); }, kText},
        {"db::DatabaseError", [] { throw db::DatabaseError(kText, QStringLiteral("SELECT 1"), QStringLiteral("23505")); }, kText},
        {"db::ConnectionError", [] { throw db::ConnectionError(kText); }, kText},
        {"db::SequenceNotFound", [] { throw db::SequenceNotFound(QStringLiteral("KORVA.SQ_AÇÃO")); },
         QStringLiteral("Sequence KORVA.SQ_AÇÃO não existe!")},
        {"db::RoutineNotFound", [] { throw db::RoutineNotFound(QStringLiteral("PKG.AÇÃO")); },
         QStringLiteral("Rotina de banco de dados não encontrada: PKG.AÇÃO")},
        {"dataset::DatasetError", [] { throw dataset::DatasetError(kText); }, kText},
        {"formats::ConvertError", [] { throw formats::ConvertError(kText); }, kText},
        {"xml::XmlError", [] { throw xml::XmlError(kText); }, kText},
        {"xml::EXMLDocError", [] { throw xml::EXMLDocError::nodeNotFound(QStringLiteral("número")); },
         QStringLiteral("Node \"número\" not found")},
        {"xml::EListError", [] { throw xml::EListError(3); }, QStringLiteral("List index out of bounds (3)")},
        {"xml::EXMLParseError", [] { throw xml::EXMLParseError(kText, QStringLiteral("detalhe"), 2, 5); }, kText},
        {"soap::SoapError", [] { throw soap::SoapError(kText); }, kText},
        {"soap::SoapFault", [] { throw soap::SoapFault(QStringLiteral("soap:Server"), QStringLiteral("Serviço paralisado")); },
         QStringLiteral("O serviço recusou a chamada: Serviço paralisado (soap:Server).")},
        {"soap::SoapTransportError",
         [] { throw soap::SoapTransportError(soap::SoapTransportError::Reason::Timeout, kText); }, kText},
        {"fiscal::CertificateError", [] { throw fiscal::CertificateError(kText); }, kText},
        {"fiscal::OperacaoIndisponivel", [] { throw fiscal::OperacaoIndisponivel("Assinar"); },
         QStringLiteral("Operação do componente fiscal ainda não disponível: Assinar")},
        {"reports::SpreadsheetError", [] { throw reports::SpreadsheetError(kText); }, kText},
        {"ErroRotina", [] { throw ErroRotina(kText); }, kText},
    };
    for (const ErrorCase &k : cases) {
        SCOPED_TRACE(k.type);
        bool caught = false;
        // The empty catch-all keeps a type that does not derive from core::Error from ending the
        // test. The flag stays false, the failure is reported under the row's name, and the loop
        // goes on.
        try {
            k.raise();
        } catch (const core::Error &e) {
            caught = true;
            EXPECT_EQ(e.message(), k.message);
            EXPECT_EQ(std::string(e.what()), k.message.toUtf8().toStdString());
        } catch (...) {
        }
        EXPECT_TRUE(caught);
        // The handler of the windows reads the same text, whatever the type.
        try {
            // It is thrown again because std::current_exception() is null outside a handler.
            k.raise();
        } catch (...) {
            EXPECT_EQ(core::exceptionMessage(std::current_exception()), k.message);
        }
    }
}

TEST(Errors, UtfEightBytesOfTheMessage)
{
    // "ação" spelled out: a, c-cedilla (C3 A7), a-tilde (C3 A3), o.
    const core::Exception e(QStringLiteral("ação"));
    // The bytes are written as escapes so that the expected value does not depend on the encoding
    // of the source. A hex escape takes in every hex digit that follows it; "o" is not one, so it
    // ends the last escape.
    EXPECT_EQ(std::string(e.what()), std::string("a\xC3\xA7\xC3\xA3o"));
}

TEST(Errors, ForeignExceptionsAndTheSilentAbort)
{
    try {
        // The bytes C3 A9 must be read as UTF-8 and come out as the single letter é.
        throw std::runtime_error("falha \xC3\xA9 externa");
    } catch (...) {
        EXPECT_EQ(core::exceptionMessage(std::current_exception()), QStringLiteral("falha é externa"));
    }
    try {
        // An int carries no text, so the fixed fallback message is expected.
        throw 42;
    } catch (...) {
        EXPECT_EQ(core::exceptionMessage(std::current_exception()), QStringLiteral("Erro desconhecido"));
    }
    try {
        // The abort is also a core::Error, so a handler that catches the base type receives it too
        // and needs isSilentAbort to tell it from an error to be shown.
        core::Abort();
    } catch (const core::Error &) {
        EXPECT_TRUE(core::isSilentAbort(std::current_exception()));
    }
    // A null exception pointer must be tested for before any rethrow, since std::rethrow_exception
    // requires a non-null one. The result is an empty text, not the fallback for unknown errors.
    EXPECT_EQ(core::exceptionMessage(nullptr), QString());
}

} // namespace
