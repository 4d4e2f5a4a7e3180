#include "platform/soap/SoapErrors.h"
#include "soap_interfaces/DeclarationChecks.h"
#include "soap_interfaces/SoapDeclarations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace korva::soap_interfaces;

namespace {

struct FileRow
{
    const char *module;
    ParameterRule rule;
    DeclarationFileCounts counts;
};

// What each descriptor file holds, in load order. The first eleven columns are the counts that the
// service's interface description states for each port type (the descriptor files were first extracted
// from it). It states no parameter count for the two small port types: 34 and 7 are what their files
// declared then (their operation tables). The last two columns, contract elements and enumeration
// members, guard the lines that no other count sees. A change to a file changes its row.
// The parameter registrations of INFe and ICTe follow from the parameter's type, those of IMDFe from its
// name; the cargo port type registers parameters of one type differently.
const FileRow Files[] = {
    // module, rule, {contracts, element classes, arrays, enumerations, item names, type registrations,
    //                operations, parameters, registered parameters, parameter registrations,
    //                method registrations, contract elements, enumeration members}
    {"WS_CEP", ParameterRule::Free, {1, 0, 1, 0, 0, 2, 9, 34, 0, 0, 0, 6, 0}},
    {"DizererAzizServices1", ParameterRule::Free, {0, 0, 0, 0, 0, 2, 2, 7, 0, 0, 0, 0, 0}},
    {"WSCargas", ParameterRule::Free, {234, 234, 89, 91, 117, 765, 101, 157, 86, 187, 101, 2203, 676}},
    {"WSNFe", ParameterRule::ByType, {87, 87, 30, 50, 32, 286, 34, 76, 48, 82, 34, 904, 326}},
    {"WSCTe", ParameterRule::ByType, {119, 119, 49, 62, 53, 402, 42, 115, 68, 110, 42, 1058, 411}},
    {"WSMDFe", ParameterRule::ByName, {47, 47, 17, 32, 21, 164, 11, 30, 17, 28, 11, 453, 241}},
    // The trip-monitoring port type: 31 records (four of them with an element form), 16 lists, nine list
    // elements with their item name; 27 operations whose 112 parameters register nothing.
    {"WSIntegracaoRavex", ParameterRule::Free, {31, 4, 16, 0, 9, 60, 27, 112, 0, 0, 0, 346, 0}},
    // The cargo risk-management port type: 44 data contracts, each with its element class, 19 lists and
    // 55 list elements (those inherited by a derived contract counted there again); 12 operations, each
    // with the access code first, 11 of them with one registered argument, InserePontoSMP with the SMP's
    // id after it; 305 elements, inherited ones included.
    {"ApisulLogProd", ParameterRule::ByType, {44, 44, 19, 0, 55, 162, 12, 24, 11, 23, 12, 305, 0}},
    // The freight-payment card port type: two records and one list; one operation with one argument,
    // registering its method and result by itself.
    {"WS_PamCard", ParameterRule::Free, {2, 0, 1, 0, 1, 4, 1, 1, 1, 2, 1, 4, 0}},
};

using Texts = std::vector<std::pair<QString, QString>>; // module, descriptor text; in load order

Texts shippedTexts()
{
    Texts texts;
    for (const FileRow &row : Files) {
        const QString module = QString::fromLatin1(row.module);
        texts.emplace_back(module, shippedDeclarationText(module));
    }
    return texts;
}

// Every problem of a set of descriptor texts: the loader's refusal, the counts against the table, the
// checks of each module and those between modules.
QStringList problemsOf(const Texts &texts)
{
    NamespaceWords words;
    words.shipperSegment = DeclarationOptions().shipperSegment;
    words.tripServiceNs = TripServiceDefaultAddress;
    QStringList problems;
    std::vector<std::unique_ptr<ModuleDeclaration>> modules;
    for (size_t i = 0; i < texts.size(); ++i) {
        const FileRow &row = Files[i];
        const QString &name = texts[i].first;
        std::unique_ptr<ModuleDeclaration> m;
        try {
            m = parseDeclaration(texts[i].second, words);
        } catch (const korva::soap::SoapError &e) {
            problems.append(name + QStringLiteral(": ") + e.message());
            continue;
        }
        if (m->name != name)
            problems.append(name + QStringLiteral(": o arquivo declara o módulo ") + m->name);
        problems += compareDeclarationCounts(name, row.counts, countDeclaration(*m));
        problems += checkDeclaration(*m, row.rule);
        modules.push_back(std::move(m));
    }
    std::vector<const ModuleDeclaration *> all;
    for (const auto &m : modules)
        all.push_back(m.get());
    problems += checkDeclarationsAgree(all);
    return problems;
}

TEST(soap_declaration_files, the_module_ships_one_file_per_declaration_module)
{
    QStringList modules;
    QStringList files;
    for (const FileRow &row : Files) {
        modules.append(QString::fromLatin1(row.module));
        files.append(modules.back() + QStringLiteral(".decl"));
    }
    EXPECT_EQ(modules, soapDeclarationModules());
    files.sort();
    EXPECT_EQ(shippedDeclarationFiles(), files);
    EXPECT_THROW(shippedDeclarationText(QStringLiteral("WSInexistente")), korva::soap::SoapError);
}

TEST(soap_declaration_files, the_shipped_files_hold_what_the_service_declares)
{
    const QStringList problems = problemsOf(shippedTexts());
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// One edit of one file, found by the start of its line; with inside, the first such line after the line
// that starts so (the declaration that holds it).
struct Edit
{
    enum Kind {
        Drop,            // the line
        DropDeclaration, // the line, its indented lines and the element class line that follows them
        Duplicate,       // the line, written twice
        SwapWithNext,    // the line and the next one
        Replace          // from by to, within the line
    } kind;
    const char *module;
    const char *inside;
    const char *line;
    const char *from = nullptr;
    const char *to = nullptr;
};

// Applies the edit to a copy of the texts; false when its line is not there.
bool apply(const Edit &edit, Texts &texts)
{
    for (auto &[module, text] : texts) {
        if (module != QLatin1String(edit.module))
            continue;
        QStringList lines = text.split(u'\n');
        qsizetype at = 0;
        if (edit.inside != nullptr) {
            while (at < lines.size() && !lines[at].startsWith(QLatin1String(edit.inside)))
                ++at;
        }
        while (at < lines.size() && !lines[at].startsWith(QLatin1String(edit.line)))
            ++at;
        if (at == lines.size())
            return false;
        switch (edit.kind) {
        case Edit::Drop:
            lines.removeAt(at);
            break;
        case Edit::DropDeclaration: {
            const QString name = lines[at].split(u' ').value(1);
            lines.removeAt(at);
            while (at < lines.size() && lines[at].startsWith(u' '))
                lines.removeAt(at);
            if (at < lines.size() && lines[at].startsWith(u"element ") && lines[at].endsWith(u' ' + name))
                lines.removeAt(at);
            break;
        }
        case Edit::Duplicate:
            lines.insert(at, lines[at]);
            break;
        case Edit::SwapWithNext:
            if (at + 1 == lines.size())
                return false;
            lines.swapItemsAt(at, at + 1);
            break;
        case Edit::Replace:
            if (!lines[at].contains(QLatin1String(edit.from)))
                return false;
            lines[at].replace(QLatin1String(edit.from), QString::fromUtf8(edit.to));
            break;
        }
        text = lines.join(u'\n');
        return true;
    }
    return false;
}

struct PlantedFault
{
    const char *fault;
    Edit edit;
    std::vector<std::string> reported; // each is part of one problem line
};

TEST(soap_declaration_files, a_fault_planted_in_a_copy_is_reported)
{
    const Texts shipped = shippedTexts();
    const PlantedFault faults[] = {
        {"an optional element of the trip dropped",
            {Edit::Drop, "WSIntegracaoRavex", "contract Viagem ", "  Identificador "},
            {"WSIntegracaoRavex: elementos de contrato = 345, esperado 346"}},
        {"the trip's deliveries naming their items otherwise",
            {Edit::Replace, "WSIntegracaoRavex", "contract Viagem ", "  Entregas ", " 1 Entrega", " 1 EntregaViagem"},
            {"WSIntegracaoRavex: Viagem.Entregas nomeia seus itens \"EntregaViagem\", e não \"Entrega\""}},
        {"a derived reply's own elements out of ordinal order",
            {Edit::SwapWithNext, "ApisulLogProd", "contract RetornoMensagemModelo2 ", "  MensagensAviso "},
            {"ApisulLogProd: os elementos de RetornoMensagemModelo2 não estão em ordem ordinal de nome: MensagensSucesso "
             "antes de MensagensAviso"}},
        {"a reply that no longer derives from its base",
            {Edit::Replace, "ApisulLogProd", nullptr, "contract RetornoCancelaSMP2 ", " RetornoModelo2", ""},
            {"ApisulLogProd: elementos de contrato = 303, esperado 305", "ApisulLogProd: nomes de item = 54, esperado 55"}},
        {"a contract deriving from one declared after it",
            {Edit::Replace, "ApisulLogProd", nullptr, "contract RetornoModelo2 ", "Retorno RetornoModelo",
                "Retorno RetornoModelo RetornoInsereSMP2"},
            {"o contrato RetornoModelo2 deriva de um contrato não declarado antes dele (RetornoInsereSMP2)"}},
        {"the request's points naming their items otherwise",
            {Edit::Replace, "ApisulLogProd", "contract SMPModeloIntegracao2 ", "  Pontos ", " SMPPontoModeloIntegracao", " Ponto"},
            {"ApisulLogProd: SMPModeloIntegracao2.Pontos nomeia seus itens \"Ponto\", e não \"SMPPontoModeloIntegracao\""}},
        {"the pre-request's reply registered in the namespace of the other replies",
            {Edit::Replace, "ApisulLogProd", nullptr, "op InserePreSMP ", " ApisulLog.Negocio.Integracao.Modelo.Retorno", ""},
            {"ApisulLogProd: o resultado de InserePreSMP é registrado no espaço de nomes "
             "\"http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Retorno\", e o seu tipo "
             "RetornoInserePreSMP2 está em \"http://schemas.datacontract.org/2004/07/ApisulLog.Negocio.Integracao.Modelo.Retorno\""}},
        {"the freight card's request fields named otherwise than the element",
            {Edit::Replace, "WS_PamCard", "contract requestTO ", "  fields ", " 29 fields", " 29 fieldTO"},
            {"WS_PamCard: requestTO.fields nomeia seus itens \"fieldTO\", e não \"fields\""}},
        {"an element class line dropped",
            {Edit::Drop, "WSMDFe", nullptr, "element CIOT CIOT2"},
            {"WSMDFe: classes de elemento = 46, esperado 47", "WSMDFe: registros de tipo = 163, esperado 164"}},
        {"the declaration of a list that an element holds dropped",
            {Edit::Drop, "WSMDFe", nullptr, "array ArrayOfCIOT "},
            {"WSMDFe: Declaração SOAP inválida (WSMDFe, linha ", "): tipo simples desconhecido ArrayOfCIOT"}},
        {"the contract of a list's items dropped, with its elements and element class",
            {Edit::DropDeclaration, "WSMDFe", nullptr, "contract CIOT2 "},
            {"tipo simples desconhecido CIOT2"}},
        {"an element of a contract that the cargo module declares too dropped",
            {Edit::Drop, "WSMDFe", "contract Veiculo2 ", "  AnoFabricacao "},
            {"WSMDFe: elementos de contrato = 452, esperado 453",
                "WSMDFe: Veiculo2 difere de Veiculo4 de WSCargas (contrato "
                "{http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Frota}Veiculo), "
                "na posição 2: \"AnoModelo int 1 \" / \"AnoFabricacao int 1 \""}},
        {"an element repeated",
            {Edit::Duplicate, "WSCTe", "contract SituacaoCTe2 ", "  ProtocoloCTe "},
            {"WSCTe: o elemento ProtocoloCTe aparece mais de uma vez em SituacaoCTe2",
                "WSCTe: elementos de contrato = 1059, esperado 1058"}},
        {"two elements out of ordinal order",
            {Edit::SwapWithNext, "WSCTe", "contract SituacaoCTe2 ", "  ChaveCTe "},
            {"WSCTe: os elementos de SituacaoCTe2 não estão em ordem ordinal de nome: ProtocoloCTe antes de "
             "ChaveCTe"}},
        {"a list element naming its items otherwise",
            {Edit::Replace, "WSNFe", "contract Veiculo2 ", "  Reboques ", " Veiculo", " Reboque"},
            {"WSNFe: Veiculo2.Reboques nomeia seus itens \"Reboque\", e não \"Veiculo\"",
                "WSNFe: Veiculo2 difere de Veiculo4 de WSCargas"}},
        {"a second element class for a contract",
            {Edit::Duplicate, "WSCTe", nullptr, "element CTe2 CTe4"},
            {"WSCTe: o contrato CTe4 tem mais de uma classe de elemento: CTe2 e CTe2",
                "WSCTe: a classe de elemento CTe2 repete um nome já registrado no módulo",
                "WSCTe: classes de elemento = 120, esperado 119"}},
        {"a contract whose XML name is not its name without the digit",
            {Edit::Replace, "WSCTe", nullptr, "contract SituacaoCTe2 ", ".CTe SituacaoCTe", ".CTe SituacaoCTes"},
            {"WSCTe: o nome SituacaoCTe2 da classe de contrato não é o seu nome XML (SituacaoCTes), nem ele seguido "
             "de um dígito"}},
        {"an enumeration member respelled in one module",
            {Edit::Replace, "WSMDFe", nullptr, "enum TipoEmbarcacao ", ",Psv", ",PSV"},
            {"WSMDFe: TipoEmbarcacao difere de TipoEmbarcacao de WSCargas (enumeração "
             "{http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Enumeradores}TipoEmbarcacao), "
             "na posição 56: \"PSV\" / \"Psv\""}},
        {"a parameter registered in a namespace other than its type's",
            {Edit::Replace, "WSMDFe", "op SolicitarEmissaoMDFe ", "  mdfeManual ", "WebService.MDFe", "MDFe"},
            {"WSMDFe: o parâmetro SolicitarEmissaoMDFe.mdfeManual é registrado no espaço de nomes "
             "\"http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.MDFe\", e o seu tipo MDFeManual2 está "
             "em \"http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.MDFe\""}},
        {"a list parameter naming its items otherwise",
            {Edit::Replace, "WSCTe", "op VerificarSituacaoCTe ", "  chavesCTe ", "@arrays string", "@arrays chave"},
            {"WSCTe: o parâmetro VerificarSituacaoCTe.chavesCTe nomeia seus itens \"chave\", e não \"string\""}},
        {"a parameter registered unlike the others of its type",
            {Edit::Replace, "WSNFe", "op EnviarImagemCanhoto ", "  latitude ", " reg 4 -", ""},
            {"WSNFe: o parâmetro EnviarImagemCanhoto.latitude é registrado como \"sem registro\"",
                "WSNFe: parâmetros registrados = 47, esperado 48",
                "WSNFe: registros de parâmetro = 81, esperado 82"}},
        {"a parameter registered unlike another of its name",
            {Edit::Replace, "WSMDFe", "op BuscarMDFesPorCarga ", "  tipoDocumentoRetorno ", "reg 0 ", "reg 4 "},
            {"WSMDFe: o parâmetro BuscarMDFesPorCarga.tipoDocumentoRetorno é registrado como \"flags 4, espaço de "
             "nomes http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Enumeradores, item "
             "-\", e BuscarMDFes.tipoDocumentoRetorno, de mesmo nome, como \"flags 0,"}},
        {"a parameter line written twice",
            {Edit::Duplicate, "WSNFe", "op EnviarImagemCanhotoLeituraOCR ", "  usuario int in"},
            {"WSNFe: o parâmetro usuario aparece mais de uma vez em EnviarImagemCanhotoLeituraOCR",
                "WSNFe: parâmetros = 77, esperado 76"}},
    };
    for (const PlantedFault &fault : faults) {
        SCOPED_TRACE(fault.fault);
        Texts texts = shipped;
        ASSERT_TRUE(apply(fault.edit, texts)) << "the edited line is not in " << fault.edit.module;
        const QStringList problems = problemsOf(texts);
        const std::string all = problems.join(u'\n').toStdString();
        EXPECT_FALSE(problems.isEmpty());
        for (const std::string &part : fault.reported)
            EXPECT_NE(all.find(part), std::string::npos) << "not reported: " << part << "\nreported:\n" << all;
    }
}

} // namespace
