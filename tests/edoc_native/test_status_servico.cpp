#include "edoc_native/core/ConsoleNativo.h"
#include "platform/fiscal/SefazServers.h"
#include "platform/fiscal/SpdComponents.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <memory>

using namespace korva;
using korva::standins::SefazStandin;

namespace {

// The NF-e tab's two status lines, asked of the tax authority's stand-in: the state's service (SP) in the
// normal mode, and its contingency server (SVC-AN) only when the state's service is not in operation.
class StatusServicoNFeTest : public test::ComPkiDeTeste
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pkiOk);
        ASSERT_TRUE(sefaz.listen(test::tlsDoServidor(pki)));
        sefaz.setCertificadosConfiaveis(test::readFile(pki.caPem));
        // There is no row for moEPEC, the mode the component is left in, so the queries must pick
        // moNormal and moSVCAN themselves.
        const std::vector<fiscal::ServidorSefaz> rows = {
            {QStringLiteral("NFe"), QStringLiteral("StatusServico"), QStringLiteral("SP"), 1, QStringLiteral("moNormal"),
             sefaz.url(QStringLiteral("/sp/StatusServico")).toString()},
            {QStringLiteral("NFe"), QStringLiteral("StatusServico"), QStringLiteral("SP"), 1, QStringLiteral("moSVCAN"),
             sefaz.url(QStringLiteral("/svcan/StatusServico")).toString()}};
        test::configurarComponente(nfe, pki, std::make_shared<fiscal::TabelaServidoresSefaz>(rows), 2);
        // The clerk left the component in EPEC: the queries do not change that.
        nfe.ModoOperacao = QStringLiteral("moEPEC");
    }
    // Keeps the recorded order and repeats, so comparing the whole list also catches an extra or
    // misplaced request.
    QList<QByteArray> caminhos() const
    {
        QList<QByteArray> c;
        for (const auto &r : sefaz.requisicoes())
            c << r.path;
        return c;
    }

    SefazStandin sefaz;
    fiscal::TspdNFe nfe;
};

TEST_F(StatusServicoNFeTest, InOperationAsksTheStateOnly)
{
    const edoc_native::StatusServicoNFe s = edoc_native::consultarStatusServicoNFe(nfe);
    EXPECT_EQ(s.sefaz, QStringLiteral("Serviço em operação"));
    EXPECT_EQ(s.scan, QStringLiteral("Status do serviço não consultado - SEFAZ em Operação"));
    EXPECT_EQ(caminhos(), QList<QByteArray>{"/sp/StatusServico"});
    EXPECT_EQ(nfe.ModoOperacao, QStringLiteral("moEPEC"));
}

TEST_F(StatusServicoNFeTest, AnOutageAsksTheContingencyServerToo)
{
    // This one setting answers both paths, hence the same text on both lines below; only the path
    // list shows that the second server was really asked.
    sefaz.setStatusServico(108, QStringLiteral("Servico Paralisado Momentaneamente (curto prazo)"));
    const edoc_native::StatusServicoNFe s = edoc_native::consultarStatusServicoNFe(nfe);
    EXPECT_EQ(s.sefaz, QStringLiteral("Servico Paralisado Momentaneamente (curto prazo)"));
    EXPECT_EQ(s.scan, QStringLiteral("Servico Paralisado Momentaneamente (curto prazo)"));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(caminhos(), (QList<QByteArray>{"/sp/StatusServico", "/svcan/StatusServico"}));
    EXPECT_EQ(nfe.ModoOperacao, QStringLiteral("moEPEC"));
}

TEST_F(StatusServicoNFeTest, AnUnreadableAnswerSaysTheStatusCouldNotBeChecked)
{
    sefaz.setModo(SefazStandin::Modo::Lixo);
    const edoc_native::StatusServicoNFe s = edoc_native::consultarStatusServicoNFe(nfe);
    EXPECT_EQ(s.sefaz, QStringLiteral("Não foi possível verificar o status do serviço"));
    EXPECT_EQ(s.scan, QStringLiteral("Não foi possível verificar o status do serviço"));
    EXPECT_EQ(nfe.ModoOperacao, QStringLiteral("moEPEC"));
}

TEST(ContingenciaSvcNFe, EveryStateHasItsServer)
{
    // "sc" and " RS " pin that case and surrounding spaces are ignored; the unknown "XX" gives an
    // empty string, not a default server.
    const std::pair<const char *, const char *> casos[] = {{"SP", "SVC-AN"}, {"sc", "SVC-AN"}, {" RS ", "SVC-AN"}, {"CE", "SVC-AN"},
                                                           {"PR", "SVC-RS"}, {"BA", "SVC-RS"}, {"MT", "SVC-RS"}, {"XX", ""}};
    for (const auto &[uf, svc] : casos)
        EXPECT_EQ(edoc_native::ContingenciaSvcNFe(QString::fromLatin1(uf)), QString::fromLatin1(svc)) << uf;
}

} // namespace
